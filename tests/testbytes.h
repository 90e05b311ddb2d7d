#pragma once
// Byte strings as tests write them out, and their hex form for messages.
#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace testbytes {

inline QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(std::uint8_t(x)));
    return b;
}

inline std::string hex(const QByteArray& b)
{
    return b.toHex(' ').toStdString();
}

} // namespace testbytes
