/*
 * Shows the language list with the translators of the selected entry, and on OK stores a changed
 * choice and restarts the program. The constructor builds the widgets, fills the list and then
 * connects the signals; from there languageChanged refreshes the translator box and okClicked
 * decides between closing and asking. After a Yes the setting is written first, then the restart
 * script, and only then is the script run and the application ended, so that the new process finds
 * the new language. The settings, Dialogs and Shell objects are held by reference and must outlive
 * the window.
 */
#include "main/language/languagechooser.h"

#include "common/datafolder.h"
#include "common/makerweb.h"
#include "common/settingsfile.h"
#include "common/translation.h"
#include "main/core/restartscript.h"
#include "main/language/flagcombobox.h"
#include "main/language/languagechoice.h"
#include "ui/desktopshell.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr int ClientWidth = 622;
constexpr int ClientHeight = 227;
constexpr int ButtonWidth = 165;
constexpr int ButtonHeight = 33;
constexpr int LabelPoints = 12;
constexpr int ListPoints = 10;

// The anchor, the tooltip and contributeClicked all take the address from here, so the one shown
// is the one opened.
QUrl translationPage()
{
    return makerAddress(QStringLiteral("https"), QStringLiteral("/translation/"));
}

// Changes only the point size, keeping the font's family and style, and hands the same widget back
// with its own type, so the call can wrap a new expression.
template <typename Widget>
Widget *withPointSize(Widget *widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
    return widget;
}

QLabel *columnLabel(const char *caption, const char *objectName)
{
    auto *label = withPointSize(new QLabel(translateText(caption)), LabelPoints);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

QPushButton *bottomButton(const char *caption, const char *objectName)
{
    auto *button = new QPushButton(translateText(caption));
    button->setObjectName(QLatin1String(objectName));
    button->setFixedSize(ButtonWidth, ButtonHeight);
    return button;
}

} // namespace

LanguageChooserContext runningLanguageContext(const QString &dataFolder, const QString &programFolder)
{
    const LanguageState &state = languageState();
    return {state.languageFolder, state.languageFileNames, state.languageName, withTrailingSlash(dataFolder),
            withTrailingSlash(programFolder) + QStringLiteral("quillmere")};
}

LanguageChooser::LanguageChooser(LanguageChooserContext context, SettingsFile &settings, Dialogs &dialogs, Shell &shell,
                                 QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_settings(settings)
    , m_dialogs(dialogs)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("LanguageChooser"));
    // Must come first: it creates the widgets that the lines below fill and connect.
    buildWindow();
    const QStringList entries = languageEntries(m_context.languageFileNames);
    m_languages->addItems(entries);
    // initialEntry returns a listed entry, because "English" is in the list whatever files exist,
    // so indexOf finds it. If the loaded language is not listed, "English" is selected.
    m_languages->setCurrentIndex(entries.indexOf(initialEntry(entries, m_context.languageName)));
    // The box's signal is not connected yet, so this call loads the translators of the first
    // selection. Connecting afterwards also spares a file read for the entry that addItems selects
    // on its own.
    languageChanged();
    // Read back from the box, so okClicked later compares two texts from the same source.
    m_initialLanguage = m_languages->currentText();
    connect(m_languages, &QComboBox::currentIndexChanged, this, &LanguageChooser::languageChanged);
    connect(m_ok, &QPushButton::clicked, this, &LanguageChooser::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_contribute, &QLabel::linkActivated, this, &LanguageChooser::contributeClicked);
}

void LanguageChooser::buildWindow()
{
    setWindowTitle(translateText("Language"));
    // Only the close box: no help button, no resizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);

    QLabel *languageLabel = columnLabel("User Interface Language:", "LabelLanguage");
    QLabel *translatorLabel = columnLabel("Translated by:", "LabelTranslatedBy");
    m_languages = withPointSize(new FlagComboBox, ListPoints);
    m_languages->setObjectName(QStringLiteral("ComboBoxLanguage"));
    m_languages->setAccessibleName(languageLabel->text());
    languageLabel->setBuddy(m_languages);

    m_translators = withPointSize(new QPlainTextEdit, LabelPoints);
    m_translators->setObjectName(QStringLiteral("MemoTranslators"));
    m_translators->setAccessibleName(translatorLabel->text());
    m_translators->setReadOnly(true);
    m_translators->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_translators->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_translators->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_translators->setBackgroundRole(QPalette::Window);
    QPalette memoPalette = m_translators->palette();
    // The text area is painted in the Base colour; giving it the window's colour makes the
    // read-only box look like part of the window.
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Window));
    m_translators->setPalette(memoPalette);
    translatorLabel->setBuddy(m_translators);

    auto *grid = new QGridLayout;
    grid->addWidget(languageLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(m_languages, 0, 1);
    grid->addWidget(translatorLabel, 1, 0, Qt::AlignTop);
    grid->addWidget(m_translators, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    const QString address = translationPage().toString();
    m_contribute = withPointSize(new QLabel, LabelPoints);
    m_contribute->setObjectName(QStringLiteral("LinkContribute"));
    m_contribute->setTextFormat(Qt::RichText);
    const QString caption = translateText("Contribute to Translation");
    // Both values are escaped because the label reads its text as HTML, where a quote or "<" would
    // break the anchor. Passing them in one arg call keeps a "%2" inside the address from being
    // taken for the caption's place.
    m_contribute->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff\">%2</a>")
                              .arg(address.toHtmlEscaped(), caption.toHtmlEscaped()));
    // A click emits linkActivated instead of opening the browser, so contributeClicked can go
    // through the Shell.
    m_contribute->setOpenExternalLinks(false);
    m_contribute->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_contribute->setCursor(Qt::PointingHandCursor);
    m_contribute->setToolTip(address);

    m_ok = bottomButton("OK", "ButtonOK");
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = bottomButton("Cancel", "ButtonCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_contribute);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    // The widgets above were made without a parent; adding them and their layouts to the window's
    // layout makes the window their parent and so their owner.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
}

void LanguageChooser::languageChanged()
{
    // A language file that cannot be read gives an empty text, which clears the box rather than
    // leaving the previous entry's names.
    const QString translators = translatorsOf(m_languages->currentText(), m_context.languageFolder);
    m_translators->setPlainText(translatorLines(translators).join(QLatin1Char('\n')));
}

void LanguageChooser::okClicked()
{
    const QString chosen = m_languages->currentText();
    if (okAction(chosen, m_initialLanguage) == OkAction::Close) {
        accept();
        return;
    }
    // After a No the chooser stays open with the new entry still selected, and nothing has been
    // written.
    if (confirmRestart())
        restartInChosenLanguage(chosen);
}

bool LanguageChooser::confirmRestart()
{
    return m_dialogs.showMessage(this, {translateText("Restart Application?"),
                                        MessageKind::Confirmation,
                                        {DialogButton::Yes, DialogButton::No},
                                        translateText("Confirmation"),
                                        {translateText("Yes"), translateText("No")}}) == DialogButton::Yes;
}

void LanguageChooser::restartInChosenLanguage(const QString &entry)
{
    if (!m_settings.write(SettingKey::LanguageFile, languageFileSetting(entry))) {
        // Restarting would only bring back the language the file still names.
        showWarning(translateText("The settings file could not be written:") + QLatin1Char(' ') + m_settings.path());
        return;
    }
    QCoreApplication::processEvents();
    const platform::Status script = writeRestartScript(m_context.dataFolder, m_context.programPath);
    if (!script) {
        // The choice is stored: it takes effect at the next start.
        QString message = translateText("Cannot create file \"%s\".");
        // The placeholder is filled after translation, because the text is looked up by the
        // caption that still contains "%s".
        message.replace(QLatin1String("%s"), restartScriptPath(m_context.dataFolder));
        showWarning(message + QLatin1Char('\n') + script.errorText());
        accept();
        return;
    }
    QCoreApplication::processEvents();
    // Without a shell to run the script, start the program directly rather than end without one.
    if (!m_shell.runRestartScript(restartScriptPath(m_context.dataFolder), m_context.dataFolder))
        m_shell.startProgram(m_context.programPath, {}, nullptr);
    QCoreApplication::processEvents();
    // The window closes first, then listeners learn of the ending, and only then is the
    // application ended; told any later, they could not react in time.
    accept();
    Q_EMIT endingApplication();
    m_shell.endApplication();
}

void LanguageChooser::showWarning(const QString &message)
{
    m_dialogs.showMessage(
        this, {message, MessageKind::Warning, {DialogButton::OK}, translateText("Warning"), {translateText("OK")}});
}

void LanguageChooser::contributeClicked()
{
    m_shell.openWebPage(translationPage());
}

} // namespace quillmere
