#pragma once
// The block of 100 holding registers that the LYS144 master keeps for each
// slave (registers 100 x (n - 1) onwards), read with function 3: logic only.
//
// The block carries the classic measured-value layout, its words numbered 80
// to 179 (word k is number 80 + k, at reply bytes 3 + 2k and 4 + 2k), every
// word two's complement: 80..89 and 97 the scale words, 94 the sign format,
// 100..148 the measured values, 166 the number of slaves in the master's
// table, 172 the slave type (1 = WEX600), 177 the data-valid word (1 = valid).
// The values are decoded by the classic indication rules.
#include "common/decodclassico.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace BlocoSlave {

inline constexpr int kRegistros = 100;
inline constexpr int kResposta = 205;

// The read of slave index i (0-based): function 3 from register 100 i, 100 registers.
QByteArray pedido(int endereco, int indice);

// The 40 value labels.
const QStringList& rotulosValor();

struct Leitura {
    enum class Tipo { Invalido, Wex600, Medidor };
    Tipo tipo = Tipo::Invalido;
    int escravos = 0;                              // word 166
    decodclassico::Escala escala;                  // the scale words (with 94 and 97)
    std::vector<decodclassico::Escrita> escritas;   // unit captions, values and marks, in order
};

// Decodes a reply of 205 bytes (an empty or short one is an invalid block).
// The separator is the decimal separator of the values.
Leitura decodificar(const QByteArray& resposta, QChar separador);

} // namespace BlocoSlave
