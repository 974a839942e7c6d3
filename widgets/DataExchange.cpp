/*
 * Carries values between controls and a dialog's members, with text converted one byte to one
 * character. The validator keeps out what the way back could not convert.
 */
#include "DataExchange.h"

#include <QByteArray>
#include <QCheckBox>
#include <QLineEdit>
#include <QString>
#include <QValidator>

namespace {

// Refuses text with a character that has no single byte.
class Latin1Only : public QValidator
{
public:
    using QValidator::QValidator;

    // Invalid, not Intermediate, makes the edit drop the change at once: U+00E9 fits in a byte,
    // U+20AC does not.
    State validate(QString& input, int&) const override
    {
        for (const QChar c : input) {
            if (c.unicode() > 0xff) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

} // namespace

QString Latin1Text(std::string_view bytes)
{
    // The explicit length keeps zero bytes inside the text.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Latin1Bytes(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void AcceptLatin1Only(QLineEdit& edit)
{
    // The edit owns the validator and deletes it.
    edit.setValidator(new Latin1Only(&edit));
}

void ExchangeCheck(bool saveAndValidate, QCheckBox& box, std::int32_t& member)
{
    if (saveAndValidate) {
        member = box.isChecked() ? 1 : 0;
    } else {
        // Any nonzero member shows as checked, so a 5 is saved back as 1.
        box.setChecked(member != 0);
    }
}

void ExchangeText(bool saveAndValidate, QLineEdit& edit, std::string& member)
{
    if (saveAndValidate) {
        member = Latin1Bytes(edit.text());
        return;
    }
    // Showing can happen repeatedly; a validator already set stays.
    if (edit.validator() == nullptr) {
        AcceptLatin1Only(edit);
    }
    edit.setText(Latin1Text(member));
}

void LimitText(bool saveAndValidate, QLineEdit& edit, int maxBytes)
{
    if (!saveAndValidate) {
        // One byte per character: the limit in characters is the limit in bytes.
        edit.setMaxLength(maxBytes);
    }
}
