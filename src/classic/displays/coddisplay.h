#pragma once
// Display variable codes of the classic instruments: the one-byte code that
// tells a front-panel display (fixed, or one step of the display loop) which
// quantity or text to show.
//
// Codes 1 to 50 are named; the loop editor's list offers 40 of them, in a
// fixed order that is the same for the three displays. 255 is an empty step.
// The codes 51 to 58 are named by no screen; the PUX96 default loop uses 52
// to 58 and they go to the instrument as they stand.
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace CodDisplay {

inline constexpr int kEntradasLista = 40;
inline constexpr int kVazio = 255;   // a step that shows nothing

// One entry of the loop editor's list: the text is the translated text of
// `chave` (when given) followed by `literal`.
struct Entrada {
    const char* chave;     // nullptr: a literal entry, never translated
    const char* literal;
    int codigo;
};

// The 40 entries in list order (position 0 to 39).
const std::array<Entrada, kEntradasLista>& lista();

// The code of a list position; none outside 0..39.
std::optional<int> codigoDaPosicao(int posicao);
// The list position of a code; none for a code the list does not offer
// (0, 4, 8, 12, 13, 18, 23, 30, 36 to 38, anything above 50, 255, ...).
std::optional<int> posicaoDoCodigo(long long codigo);

// The text of a list position, the keys translated by `texto`.
QString textoEntrada(int posicao, const std::function<QString(const QString&)>& texto);

// The PUX96 default loop: the 20-step tables of displays 1, 2 and 3, one
// after the other (60 bytes), steps 16 to 20 empty.
QByteArray loopPadraoPux96();

} // namespace CodDisplay
