#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class QLineEdit;

// An IPv4 address as four octet fields (0 to 255) separated by dots. A field may be blank, and
// a blank field reads as 0; a cleared control shows no address at all.
class IpAddressCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit IpAddressCtrl(QWidget* parent = nullptr);

    void ClearAddress();
    // First octet first, as the address is written.
    void SetAddress(const std::array<std::uint8_t, 4>& address);
    std::array<std::uint8_t, 4> GetAddress() const;
    // True when every field is blank.
    bool IsBlank() const;

private:
    friend void NameAddressFields(QWidget& form);

    std::array<QLineEdit*, 4> fields{};
};

// Names the four fields of every address control in `form` after the control's accessible
// name ("Gateway, part 2 of 4"), so that a screen reader says which address a field belongs to.
// Call once, after setupUi.
void NameAddressFields(QWidget& form);
