#include "IpAddressCtrl.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

IpAddressCtrl::IpAddressCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        }
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("octet%1").arg(i + 1));
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(3);
        field->setValidator(new QIntValidator(0, 255, field));
        layout->addWidget(field);
        fields[i] = field;
    }
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        setTabOrder(fields[i], fields[i + 1]);
    }
    // A label's mnemonic and a click on the control land in the first field.
    setFocusProxy(fields[0]);
}

void NameAddressFields(QWidget& form)
{
    for (IpAddressCtrl* control : form.findChildren<IpAddressCtrl*>()) {
        for (std::size_t i = 0; i < control->fields.size(); ++i) {
            control->fields[i]->setAccessibleName(QStringLiteral("%1, part %2 of %3")
                                                      .arg(control->accessibleName())
                                                      .arg(i + 1)
                                                      .arg(control->fields.size()));
        }
    }
}

void IpAddressCtrl::ClearAddress()
{
    for (QLineEdit* field : fields) {
        field->clear();
    }
}

void IpAddressCtrl::SetAddress(const std::array<std::uint8_t, 4>& address)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i]->setText(QString::number(address[i]));
    }
}

std::array<std::uint8_t, 4> IpAddressCtrl::GetAddress() const
{
    std::array<std::uint8_t, 4> address{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The validator lets only 0..255 in, but it accepts an intermediate text while typing.
        const int value = fields[i]->text().toInt();
        address[i] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
    return address;
}

bool IpAddressCtrl::IsBlank() const
{
    return std::all_of(fields.begin(), fields.end(),
                       [](const QLineEdit* field) { return field->text().isEmpty(); });
}
