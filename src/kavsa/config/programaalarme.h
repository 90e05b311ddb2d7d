#pragma once
// The alarm program of a KAV SA: 122 bytes at 256..377 of its 1 KB memory,
// as the alarm screen keeps it in its image (the whole read reply: address,
// function, count, the 122 bytes at 3..124, CRC; 128 zero bytes before a
// read).
//
//   256        0, written with every stored step
//   257        number of steps in use
//   258 + 14k  step k + 1 (k = 0..7): variable code, function | phase | output,
//              T1 and T2 (unsigned, 200 ms units), T3 (always 0), S (signed),
//              H, R (written like S, shown unsigned), 16-bit high byte first
//   370..377   not interpreted, written back as read
//
// Function 0 " Maximo", 1 " Minimo", 2 " Max + Partida", 3 " Desbalanceamento"
// (bits 0..2); phase mode 8 = three phases (bit 3); output 16 "SD3" .. 80
// "SD7" (bits 4..7).
#include "app/scaleset.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace ProgramaAlarme {

inline constexpr int kInicio = 256;
inline constexpr int kBytes = 122;
inline constexpr int kResposta = kBytes + 5;
inline constexpr int kImagem = 128;
inline constexpr int kEtapas = 8;
inline constexpr int kBytesEtapa = 14;
// Image positions: memory address - 253.
inline constexpr int kPosContagem = 4;
inline constexpr int posEtapa(int n) { return 5 + kBytesEtapa * (n - 1); }   // step n = 1..8

struct Etapa {
    int codigo = 0;
    int funcao = 0;   // bits 0..2
    int fase = 0;     // 0 or 8
    int saida = 0;    // bits 4..7: 16..80
    int t1 = 0, t2 = 0;
    int s = 0;        // two's complement
    int h = 0, r = 0; // unsigned
};
// Step n (1..8) of the image; bytes beyond the image read as 0.
Etapa etapa(const QByteArray& imagem, int n);
// The 14 bytes of a step as stored: T3 0; S, H and R as 16-bit counts.
QByteArray bytesEtapa(int codigo, int byteFuncao, int t1, int t2, int s, int h, int r);

// The entries of the variable lists: translated text before the suffix (or
// none) and the code.
struct Variavel {
    const char* chave;
    const char* sufixo;
    int codigo;
};
const std::vector<Variavel>& listaMonofasica();   // 43 entries; the load's first list leaves out " IN"
const std::vector<Variavel>& listaTrifasica();    // 9 entries

// The nominal values of the last scale read (none before one).
struct Nominais {
    double corrente = 0, tensao = 0, linha = 0, potencia = 0;
};
Nominais nominais(const RegistrosEscala& r);

// EscalaVar: the scale of a code's group; none for a code in no group (the
// energies, codes outside the lists). The neutral current (109) takes the
// currents' group. Factors and units come from ScaleSet; a group whose
// factor was never read has none, nor has one that needs the nominal values
// before a scale read.
struct Escala {
    std::optional<double> fator;   // engineering value per count
    int decimais = 0;
    QString unidade;
    double maximo = 0, minimo = 0;
};
std::optional<Escala> escala(int codigo, const ScaleSet& s, const Valor& gDecI, const Valor& gDecU,
                             const std::optional<Nominais>& n);

// The range text: minimum, "  . . .  ", maximum (0..4 decimals), two blanks,
// unit; only the two blanks and the unit for other decimals.
QString faixa(const Escala& e);
// A value with 0..3 decimals; empty for others.
QString formatar(double v, int decimais);

// The typed texts: "," or "." the decimal mark (each starts the tenths
// again), "-" anywhere negative, other characters skipped; empty is 0.
double valorDigitado(const QString& texto);
// T1, T2: whole 200 ms counts 0..65535 (a fraction is dropped); none outside.
std::optional<int> tempo(const QString& texto);
// S, H, R: floor(value / factor) as a 16-bit count (a negative count plus
// 65536); none for counts above 65535 or below -65536.
std::optional<int> contagem(double valor, double fator);

} // namespace ProgramaAlarme
