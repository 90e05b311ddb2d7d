#pragma once
// The analog-output calibration and test of the 1 KB instruments (SOV144,
// KAV SA), without widgets: the frames, the forced values of the sliders
// and their windows, the steps of the calibration run and the adjustment
// words it stores.
#include <QString>
#include <array>
#include <optional>

namespace CalibracaoSaidas {

constexpr int kSaidas = 4;
QString pedidoModoTeste(int endereco, bool ligado);   // register 268 := 9 or 0
QString pedidoLerSaidas(int endereco);                // registers 264..268
constexpr int kRespostaSaidas = 15;
// The forced values at 260..263 (function 16); nullopt when one does not fit
// a word.
std::optional<QString> pedidoForcar(int endereco, const std::array<int, 4>& valores);
// The low (384 + 2(j - 1)) and high (392 + 2(j - 1)) word of output j.
int enderecoBaixa(int saida);
int enderecoAlta(int saida);
// A word at a memory address of 256 or more written by `funcao` (69 or 70),
// "a,f,01,128,00,02,h,l"; nullopt outside -32768..32767 (the instrument
// reads the adjustments as two's complement).
std::optional<QString> pedidoPalavraSaida(int endereco, int enderecoMemoria, int valor, int funcao);
// The pre-configuration words.
constexpr int kBaixaPadrao = 30;
constexpr int kAltaPadrao = 2534;
// The low word extrapolated to 0 % from the counts at 10 % and 100 %.
int palavraBaixa(int leitura10, int leitura100);

// The window of an output's slider for a scroll-bar value (0 counts as 1).
struct Janela {
    int valor = 1;       // the scroll-bar value it stands for
    int topo = 0;
    int base = 0;
    int posicao = 0;     // the slider's position, the window's middle
    QString maximo;      // "0%" of top / 4096
    QString minimo;
};
Janela janela(int valorBarra);
// The forced value of a slider position: 4 a position in the calibration,
// a tenth of the range (0 % to 120 %) a position in the test.
int valorForcado(int posicao, bool teste);
constexpr int kMaxTeste = 12;

// The calibration steps of "Iniciar": the text of the instruction line.
struct PassoSaida {
    QString texto;
    QString textoFim;    // after the writes (step 1)
    bool amarelo = true;
};
PassoSaida passoSaida(int etapa);

} // namespace CalibracaoSaidas
