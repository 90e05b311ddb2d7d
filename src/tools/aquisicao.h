#pragma once
// The decoder of the data acquisition tool: the data bytes of a reply as a
// numbered table of values of k bytes each.
#include <QByteArray>
#include <QString>
#include <optional>

namespace aquisicao {

struct Ajustes {
    int cabecalho = 3;      // header bytes skipped (below 1 skips one all the same)
    int bytesValor = 2;     // bytes per value (below 1 takes one)
    bool hexadecimal = false;
    int colunas = 1;        // values per line, 1 or 2
};

// One value from its bytes, high byte first. In hexadecimal "0" and two
// upper-case digits a byte ("00064"). In decimal the number that text stands
// for, as a signed 16-bit word up to 65535, a signed 32-bit one up to
// 0xFFFFFFFF and a signed 64-bit one above, with a leading blank when not
// negative; more than eight bytes stay in hexadecimal.
QString valor(const QByteArray& bytes, bool hexadecimal);

// The table for a reply (CRC in its last two bytes): each line its number, a
// TAB, its values each followed by a TAB, and CR LF after the last value of a
// full line. Only whole values are shown. nullopt when the header count is
// not below the reply's length less 2 (no reply: always).
std::optional<QString> Decodificar(const QByteArray& resposta, const Ajustes& a);

// The CRC check of "Ler com": received CRC (last two bytes, low first) and the
// CRC of the bytes before them; nullopt with fewer than three bytes.
struct Crc {
    int recebido;
    int calculado;
    bool certo() const { return recebido == calculado; }
};
std::optional<Crc> verificar(const QByteArray& resposta);

} // namespace aquisicao
