#pragma once
// The display loop of the LYS144 master: up to 15 steps, each naming one
// quantity for each of the three displays by its code 0..49 (0 = blank), the
// code being the quantity's place in the loop screen's list. Logic only.
//
// Configuration memory: display 1 codes of steps 1..15 at 402..416 (417
// written as 0), display 2 at 418..432 (433), display 3 at 434..448 (449),
// 450 the number of steps minus 1.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace LoopLys {

inline constexpr int kPassos = 15;
inline constexpr int kCodigos = 50;
inline constexpr int kInicio = 402;
inline constexpr int kPosContagem = 450;

using Codigos = std::array<int, kPassos>;

// The 50 texts of the code list in code order; `t` gives a translated text by key.
QStringList textos(const std::function<QString(const QString&)>& t);

// Read 100 bytes from 402 (105 back).
QByteArray leitura(int endereco);
// The write of one display's 15 codes (display 1..3) and the step-count write.
QByteArray escritaDisplay(int endereco, int display, const Codigos& codigos);
QByteArray escritaContagem(int endereco, int passos);

// What a read reply holds: the count byte and the three displays' codes.
struct Lido {
    int contagem = 0;   // byte 450 (steps - 1; above 30 for an erased memory)
    std::array<Codigos, 3> codigos{};
};
Lido ler(const QByteArray& resposta);

} // namespace LoopLys
