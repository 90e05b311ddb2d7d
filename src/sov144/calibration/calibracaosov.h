#pragma once
// The SOV144's own calibration logic, without widgets: its identification
// header, the Pt100 input steps and the analog-output calibration and test.
// The wizard, the angle trims, the line-voltage correction and the analog
// inputs are the 1 KB family's (roq300/calibration/calibracao.h).
#include "roq300/calibration/calibracao.h"

#include <QString>
#include <array>
#include <optional>
#include <utility>

namespace CalibracaoSov {

// ---- identification

// Registers 1 to 5 (not evaluated) and the header at 44 of the calibration
// screen; registers 77 to 98 and the older header at 48 of the older screen.
QString pedidoRegistros(int endereco);        // "a,03,00,01,00,05"
constexpr int kRespostaRegistros = 15;
QString pedidoRegistrosAntigo(int endereco);  // "a,03,00,77,00,22"
constexpr int kRespostaRegistrosAntigo = 49;
QString pedidoCabecalho(int endereco);        // "a,67,00,44,00,26"
QString pedidoCabecalhoAntigo(int endereco);  // "a,67,00,48,00,26"
// The header of a 31-byte reply (words unsigned): the layout at 44 or the
// older one at 48. An empty reply gives a zero header.
Calibracao::Cabecalho cabecalho(const QByteArray& resposta);
Calibracao::Cabecalho cabecalhoAntigo(const QByteArray& resposta);
// Product "000", year modulo 100 "00", month "00", serial "0000"; a number
// with more digits keeps them all.
QString numeroSerie(const Calibracao::Cabecalho& c);
// A calibrator set point in the wizard's format, "?" when it is unset.
QString textoPonto(std::optional<double> v, const QString& formato);

// ---- Pt100 input

QString pedidoPt100(int endereco);   // registers 168 and 169
constexpr int kRespostaPt100 = 9;
// The readings at 100,00 and 175,84 ohms at 252 (high byte first).
std::optional<QString> pedidoGravarPt100(int endereco, int leitura100, int leitura175);

// The Pt100 steps: 1 asks for 100,00 ohms, 2 measures five readings, 3 takes
// their average and asks for 175,84 ohms, 4 measures, 5 stores both. A
// reading without reply is read again; three misses in a row end the
// procedure. Steps 3 and 5 take only the measurement just finished.
class Pt100 {
public:
    static constexpr int kLeituras = 5;
    static constexpr int kFalhasMax = 3;
    enum class Cor { Amarelo, Branco, Mantem };
    struct Passo {
        QString texto;
        Cor cor = Cor::Mantem;
        bool mede = false;     // start the readings
        bool grava = false;    // store the two words (then apply, on the newer screen)
        bool recusado = false; // no finished measurement: the procedure ended
    };
    int etapa() const { return etapa_; }
    bool medindo() const { return medindo_; }
    // One click of the button.
    Passo avancar();
    // One good reading of register 169; true when the fifth has just come.
    bool leitura(int valor);
    // A reading without reply; true when the procedure must stop.
    bool falha();
    // Ends the procedure where it stands (taken over, stopped): nothing of it
    // is kept.
    void interromper();
    // After step 5: the two words to store.
    int palavra100() const { return p100_; }
    int palavra175() const { return p175_; }
    double media() const { return media_; }
    // The older screen runs the procedure once per opening and stays at 5.
    void setUmaVez(bool on) { umaVez_ = on; }
    static QString textoProxima() { return QStringLiteral("Próxima etapa"); }
private:
    int etapa_ = 0;
    bool medindo_ = false;
    bool nova_ = false;     // a finished measurement not taken yet
    int soma_ = 0;
    int n_ = 0;
    int falhas_ = 0;
    double media_ = 0;
    int p100_ = 0;
    int p175_ = 0;
    bool umaVez_ = false;
};

// ---- analog outputs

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
// A word at a memory address of 256 or more, "a,69,01,128,00,02,h,l";
// nullopt outside -32768..65535.
std::optional<QString> pedidoPalavraSaida(int endereco, int enderecoMemoria, int valor);
// The pre-configuration words.
constexpr int kBaixaPadrao = 30;
constexpr int kAltaPadrao = 2534;
// The low word extrapolated to 0 % from the read-backs at 10 % and 100 %.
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

} // namespace CalibracaoSov
