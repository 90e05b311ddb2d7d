#pragma once
// Received bytes listed as the frame tools show them: each byte as an item
// followed by ", ". A decimal item is the value with one leading blank
// (" 5", " 120"); a hexadecimal item is "0" and the upper-case digits
// ("05", "078", "0FF").
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace listagem {

QString textoByte(std::uint8_t b, bool hexadecimal);
QString bytes(const QByteArray& bytes, bool hexadecimal);

} // namespace listagem
