#pragma once
// The SOV144's own calibration logic, without widgets: its identification
// header and the Pt100 input steps; the analog outputs are the 1 KB
// instruments' (common/saidascalibracao.h).
// The wizard, the angle trims, the line-voltage correction and the analog
// inputs are the 1 KB family's (common/calibracao.h).
#include "common/saidascalibracao.h"
#include "common/calibracao.h"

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

// ---- analog outputs (common/saidascalibracao.h), memory words by function 69

using CalibracaoSaidas::enderecoAlta;
using CalibracaoSaidas::enderecoBaixa;
using CalibracaoSaidas::Janela;
using CalibracaoSaidas::janela;
using CalibracaoSaidas::kAltaPadrao;
using CalibracaoSaidas::kBaixaPadrao;
using CalibracaoSaidas::kMaxTeste;
using CalibracaoSaidas::kRespostaSaidas;
using CalibracaoSaidas::kSaidas;
using CalibracaoSaidas::palavraBaixa;
using CalibracaoSaidas::passoSaida;
using CalibracaoSaidas::PassoSaida;
using CalibracaoSaidas::pedidoForcar;
using CalibracaoSaidas::pedidoLerSaidas;
using CalibracaoSaidas::pedidoModoTeste;
using CalibracaoSaidas::valorForcado;
std::optional<QString> pedidoPalavraSaida(int endereco, int enderecoMemoria, int valor);

} // namespace CalibracaoSov
