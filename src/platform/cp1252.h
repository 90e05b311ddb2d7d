#pragma once
// The Windows-1252 code page, in which the program's text files are written
// and read so that they stay exchangeable with other installations.
//
// 0x00-0x7F and 0xA0-0xFF are Latin-1. 0x80-0x9F hold the typographic
// characters of the code page; its five unassigned codes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 controls U+0081 etc. both ways, so every byte
// survives a decode and encode unchanged.
#include <QByteArray>
#include <QChar>
#include <QString>

namespace cp1252 {

// The text as bytes; characters the code page cannot hold become '?'.
QByteArray encode(const QString& text);

// The bytes as text; every byte decodes to exactly one character.
QString decode(const QByteArray& bytes);

// One byte of the code page as a character.
QChar toUnicode(unsigned char byte);

// One character as a byte of the code page; false (and '?') when there is none.
bool fromUnicode(QChar ch, char* byte);

}  // namespace cp1252
