#pragma once
// The factory image of the LYS144 master: a value for each of the 950 bytes
// of its configuration memory, written in five frames of at most 200 bytes
// (0..199, 200..399, 400..599, 600..799, 800..949). Logic only.
//
// The image sets one slave (count 1), 3 significant digits, a time-out of
// 800 ms and a polling time of 500 ms, both ports at 9600 baud, 8,n,2 with the
// addresses 2 and 3, display timer 255, serial number and date 65535 (given
// their real values afterwards), 31 equal slave entries (ratios 1 as stored,
// 600 V, 5 A, ROQ30 type; slave address 1 in entries 1 and 19, 2 in the
// others), a 13-step display loop and blank tags.
#include <QByteArray>
#include <vector>

namespace ImagemMestre {

inline constexpr int kTamanho = 950;
inline constexpr int kQuadros = 5;

// The 950 bytes.
const QByteArray& fabrica();
// The five write frames for an address (without CRC); one empty frame, which
// the link refuses, where no byte holds the address.
std::vector<QByteArray> quadros(int endereco);

} // namespace ImagemMestre
