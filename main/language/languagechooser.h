#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quillmere {

class Dialogs;
class FlagComboBox;
class SettingsFile;
class Shell;

// What the chooser lists and where a choice goes.
struct LanguageChooserContext {
    QString languageFolder;        // the folder of the language files, without a trailing slash
    QStringList languageFileNames; // the names found there
    QString languageName;          // the language this process loaded; empty for English
    QString dataFolder;            // where start.sh is written, with its trailing slash
    QString programPath;           // the main program the restart starts
};

// The context of the running program: its loaded language state and its own main program.
LanguageChooserContext runningLanguageContext(const QString &dataFolder, const QString &programFolder);

// The window in which the user picks the interface language. A new choice is stored in
// settings.ini and applied by restarting the main program through start.sh.
class LanguageChooser final : public QDialog
{
    Q_OBJECT

public:
    LanguageChooser(LanguageChooserContext context, SettingsFile &settings, Dialogs &dialogs, Shell &shell,
                    QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LanguageChooser)

    FlagComboBox *languageBox() const { return m_languages; }
    QPlainTextEdit *translatorBox() const { return m_translators; }
    QLabel *contributeLink() const { return m_contribute; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    const QString &initialLanguage() const { return m_initialLanguage; }

Q_SIGNALS:
    // Emitted just before the chooser ends the application for the restart, so the main window
    // can skip the steps of a user's close.
    void endingApplication();

public Q_SLOTS:
    void languageChanged();
    void okClicked();
    void contributeClicked();

private:
    void buildWindow();
    bool confirmRestart();
    void restartInChosenLanguage(const QString &entry);
    void showWarning(const QString &message);

    LanguageChooserContext m_context;
    SettingsFile &m_settings;
    Dialogs &m_dialogs;
    Shell &m_shell;
    FlagComboBox *m_languages = nullptr;
    QPlainTextEdit *m_translators = nullptr;
    QLabel *m_contribute = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_initialLanguage;
};

} // namespace quillmere
