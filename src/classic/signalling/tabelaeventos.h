#pragma once
// The event register table of the classic meters: 122 bytes at configuration
// memory 0x0300, read and written as one block.
//
//   offset 0        written as 0
//   offset 1        entries in use, 0..20
//   offset 2 + 6k   entry k (k = 0..19): variable code; function byte (low
//                   nibble 1 maximum, 2 minimum; high nibble 0 no output,
//                   1 SD1, 2 SD2); set point and hysteresis in counts, 16-bit
//                   unsigned, high byte first
//
// The slots behind the entries in use are not interpreted and go back as
// they were. The event-memory readers name a recorded event by its entry
// number 1..20.
#include "classic/codvariavel.h"
#include "classic/signalling/escalaeditor.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace TabelaEventos {
inline constexpr int kEndereco = 0x0300;
inline constexpr int kBytes = 122;
inline constexpr int kBytesResposta = 5 + kBytes;   // 127
inline constexpr int kIndiceContagem = 1;
inline constexpr int kMaxEntradas = 20;
inline constexpr int kBytesEntrada = 6;
constexpr int indiceEntrada(int k) { return 2 + kBytesEntrada * k; }   // k from 0
// The count of entries in use; 0 for a count above 20 (not interpreted).
int contagem(const QByteArray& tabela);
} // namespace TabelaEventos

struct EntradaEvento {
    std::uint8_t variavel = 0;
    std::uint8_t funcao = 0;   // 1 max / 2 min + 16 SD1 / 32 SD2
    int setPoint = 0;          // counts, 0..65535
    int histerese = 0;

    static EntradaEvento daTabela(const QByteArray& tabela, int k);
    void paraTabela(QByteArray& tabela, int k) const;
};

// A typed value in counts of `fator`: the whole part of value / factor. None
// for a value that does not fit 0..65535 counts, and for a factor of 0.
std::optional<int> contagemEvento(double valor, double fator);

// The function text of the listing: " Max " / " Min " and " SD - N ",
// " SD - 1 " or " SD - 2 "; a function or output outside these as its number.
QString textoFuncaoEvento(int funcao);

// Line i (1-based) of the listing, ending in CR LF.
QString linhaEvento(int i, const EntradaEvento& e, const PropriedadesVariavel& p);
