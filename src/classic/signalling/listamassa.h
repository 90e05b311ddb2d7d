#pragma once
// The mass-memory logging list of the classic meters: 30 bytes at
// configuration memory 0x04AF, read and written as one block.
//
//   offset 0       minutes between samples: 1, 5, 15, 30 or 60
//   offset 1       number of register numbers that follow, 0..28
//   offset 2..29   the register numbers (variable codes) in logging order,
//                  0 behind the last one
//
// An energy (127, 130, 133, 136) is logged as its three registers c, c + 1,
// c + 2 and counts 3. The editor keeps items (an energy is one item with its
// first code), expands the energies when it writes and collapses them when
// it reads. The mass-memory readers read the count and the register numbers
// back.
#include "classic/codvariavel.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace ListaMemoriaMassa {
inline constexpr int kEndereco = 0x04AF;
inline constexpr int kBytes = 30;
inline constexpr int kBytesResposta = 5 + kBytes;   // 35
inline constexpr int kRegistros = 28;
inline constexpr int kIntervalos[5] = {1, 5, 15, 30, 60};
} // namespace ListaMemoriaMassa

struct ListaMassa {
    int intervalo = 0;
    std::vector<CodVariavel> itens;
    // The register numbers the items take.
    int registros() const;
};

// The items of a stored list. None when the list cannot be read as items: a
// count above 28, or an energy whose registers run past the count.
std::optional<ListaMassa> lerListaMassa(const QByteArray& bloco);
// The 30 bytes of a list (energies expanded, zeros behind). The list must
// take at most 28 register numbers; items beyond are left out.
QByteArray blocoListaMassa(const ListaMassa& lista);

// Line i (1-based) of the listing: " Item  1", a tab, the short name, CR LF.
QString linhaMassa(int i, CodVariavel c);
