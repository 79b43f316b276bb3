#pragma once

#include <QValidator>

namespace quillmere {

// Keeps a line edit to one line, whether its text is typed, pasted, dropped or set from code:
// a text with line breaks is cut to its first non-blank line. The line edit shows a line break
// as a blank but keeps it in its text, and a target with a line break would write a second
// line into the job file.
class SingleLineValidator final : public QValidator
{
    Q_OBJECT

public:
    explicit SingleLineValidator(QObject *parent);
    Q_DISABLE_COPY_MOVE(SingleLineValidator)

    State validate(QString &input, int &position) const override;
};

} // namespace quillmere
