#pragma once
// The display loop of a KAV SA: the variable list of its three displays
// (CodDisplaySA: list position, text, the code the loop block stores) and
// the loop block of its 1 KB memory:
//
//   452..471  display 1, steps 1 to 20     472..491  display 2
//   492..511  display 3                    512       number of steps - 1
//
// read with one function 67 of 80 bytes from 452 and written with four
// function 70 frames (511..512, then each display) and function 72.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct LoopDisplayTable;

namespace LoopKavSa {

inline constexpr int kPassos = 20;
inline constexpr int kInicio = 452;
inline constexpr int kLeitura = 80;
inline constexpr int kResposta = kLeitura + 5;

struct Entrada {
    const char* chave;    // translated text before the suffix, or none
    const char* texto;    // the suffix, or the whole text without a key
    int codigo;
};

// The list for an instrument type: 58 entries for the KAV SA (403); without
// the six distortion entries, and with "KI1".."KI3" at 49..51, for others.
const std::vector<Entrada>& lista(int tipoInstr);
// The code of a list position, and the position of a code (the exact
// inverse, so that a loop read is written back with its own codes).
std::optional<int> codigo(const std::vector<Entrada>& l, int posicao);
std::optional<int> posicao(const std::vector<Entrada>& l, int codigo);

// The loop as read: 60 codes (display d, step s at 20 d + s) and the count
// byte. Steps: 1..20 for a count byte of 0..30 (20 and more are 20 steps);
// none for a count byte above 30 (erased memory: an empty loop).
struct Leitura {
    std::vector<int> codigos;
    int contagem = 0;
    std::optional<int> passos;
};
Leitura decodificar(const QByteArray& resposta);

// The request [A, 67, 1, 196, 0, 80] without its CRC.
QByteArray leitura(int endereco);
// The four function 70 frames and the apply frame, without their CRC, for a
// loop of n steps (n 1..20) and the shared table (unset codes as 0).
std::vector<QByteArray> escrita(int endereco, int n, const LoopDisplayTable& t);
// Ticks of 100 ms after each of the five frames.
inline constexpr int kTicks[5] = {1, 2, 2, 4, 2};

} // namespace LoopKavSa
