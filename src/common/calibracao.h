#pragma once
// The calibration logic of the 1 KB family, without widgets: the header and
// the calibrator set points, the voltage and current wizard's steps, the
// angle trims and the line-voltage correction, and the analog-input steps.
// The calibration screens of the 1 KB instruments (ROQ300, SOV144, PUX96 G3,
// KAV SA) run them.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace Calibracao {

// ---- words of a reply (byte 0 = the address, data from byte 3)

// Data word k, two's complement.
int lerWord(const QByteArray& resposta, int k);
// Data word k, unsigned.
int lerUnsInt(const QByteArray& resposta, int k);
// The high and low byte of a word written to the configuration memory: a
// negative value in two's complement, a fractional one taken to the next
// lower whole number. Nullopt outside lo..hi (at most -32768..65535).
std::optional<std::pair<int, int>> decHex(double v, double lo = -32768, double hi = 65535);

// ---- identification

// The firmware revision: byte 4 of the reply to registers 1 to 5.
int revisao(const QByteArray& respostaRegs1a5);
constexpr int kRespostaRevisao = 15;
// "a,03,00,01,00,05".
QString pedidoRevisao(int endereco);
// The 26-byte header read: from 0x02C from revision 10 on, else from 0x030.
int inicioCabecalho(int revisao);
QString pedidoCabecalho(int endereco, int revisao);
constexpr int kRespostaCabecalho = 31;

struct Cabecalho {
    double tensao = 0;    // calibration voltage, V
    double corrente = 0;  // calibration current, A
    int ano = 0;
    int mes = 0;
    int produto = 0;
    int serie = 0;
};
// The header of a 31-byte reply, words unsigned. Revision 10 or later: 0x02C
// voltage x 100, 0x030 current x 1000, 0x034 serial, 0x036 month, 0x038
// year, 0x03A product. Below 10: 0x030 serial, 0x032 month, 0x034 year,
// 0x036 product, 0x038 voltage x 10, 0x03A current x 10.
Cabecalho cabecalho(const QByteArray& resposta, int revisao);
// Year "0000", month "00", product modulo 100 "00", serial "000".
QString nrSerie(const Cabecalho& c);
// The calibrator set points: 80, 150 or 300 V; 1 or 5 A; unset otherwise.
std::optional<double> uClb(double tensao);
std::optional<double> iClb(double corrente);
// The set points as the wizard shows them ("#.0", "#.000"; unset counts as 0).
QString textoTensao(std::optional<double> u);
QString textoCorrente(std::optional<double> i);

// ---- the voltage and current wizard

// One press of the wizard's button: what the screen shows and does, in order.
struct PassoAssistente {
    QString antes;          // the instruction while the signals settle
    int ticksAntes = 0;     // 500 ms delay ticks before the command
    QString comando;        // the instruction while the command runs
    int subComando = 0;     // function 65 sub-code 30 step
    int ticksDepois = 0;    // delay ticks after it
    QString depois;         // the instruction when the step has ended (empty: keep)
    bool pontosAjuste = false;   // show the calibrator set points on yellow after it
};
// Press 1 only shows "Ajustar Calibrador" with zero set points; presses 2 and
// 3 are the A/D offset and the AC gain. Nullopt past the last step.
std::optional<PassoAssistente> passoAssistente(int etapa);
constexpr int kEtapasAssistente = 3;
// "a,65,30,0s".
QString pedidoPasso(int endereco, int subComando);
constexpr int kRespostaComando = 6;

// ---- angle trims and line-voltage correction

constexpr int kRespostaAngulos = 13;
QString pedidoAngulos(int endereco);        // registers 139 to 142
QString pedidoAngulosTensao(int endereco);  // registers 149 to 152
// A reading word in degrees (16384 counts = 360 degrees).
double graus(int palavra);
// "a,65,30,04,phase,trim".
QString pedidoAjusteAngulo(int endereco, int fase, int valor);
// "Salvar": the three trims at 0x080 (high byte 0), by function 69 or 70.
QString pedidoSalvarAngulos(int endereco, int t1, int t2, int t3, int funcao = 69);
constexpr int kRespostaEscrita = 8;

// The trim waiting to be sent at the next reading tick.
struct AjusteAngulo {
    int canal = 0;
    int valor = 0;
    bool pendente = false;
    void mover(int c, int v) { canal = c; valor = v; pendente = true; }
    // The trim to send now, once.
    std::optional<std::pair<int, int>> tirar();
};

struct Correcoes {
    int ul12 = 0;
    int ul23 = 0;
    int ul31 = 0;
};
// The corrections of the averaged U2 and U3 angles (degrees).
Correcoes cmpUL(double angU2, double angU3);
// The correction write at 0x110; nullopt when a correction lies outside
// -32768..32767 (the instrument reads it as two's complement).
std::optional<QString> pedidoCorrecoes(int endereco, const Correcoes& c);
// The same three words written at `inicio` by function `funcao` (69 or 70),
// without CRC; nullopt as above.
std::optional<QByteArray> escritaCorrecoes(int endereco, int inicio, int funcao, const Correcoes& c);
QString pedidoAplicar(int endereco);   // "a,72,00,"

// One correction run: four readings of U1..U3, then the computation. A
// missed reading is taken again at the next tick; three misses in a row (or
// as many as the run is started with) end the run.
class CorrecaoLinha {
public:
    enum class Acao { Ler, Calcular, Parar };
    static constexpr int kLeituras = 4;
    static constexpr int kFalhasMax = 3;
    void iniciar(int falhasMax = kFalhasMax);
    // What this tick does.
    Acao acao() const;
    // A tick's reading came: the three angles in degrees.
    void leitura(const std::array<double, 3>& angulos);
    // A tick's reading failed; true when the run must stop.
    bool falha();
    int leituras() const { return n_; }
    std::array<double, 3> medias() const;
private:
    std::array<std::array<double, 3>, kLeituras> ams_{};
    int n_ = 0;
    int falhas_ = 0;
    int falhasMax_ = kFalhasMax;
};

// ---- analog inputs

constexpr int kEntradas = 4;
constexpr int kAmostras = 10;
QString pedidoEntradas(int endereco);       // registers 177 to 180
constexpr int kRespostaEntradas = 13;
// A reading word in percent of full scale (16384 counts = 100 %).
double percentual(int palavra);
// The words of input e (1..4), in reverse order in the memory.
int enderecoOffset(int entrada);
int enderecoGanho(int entrada);
constexpr int kGanhoPadrao = 4000;

struct Ajuste {
    int offset = 0;
    int ganho = 0;
};
// Offset and gain from the averages at 1 mA and 20 mA (percent); nullopt
// when D <= 0, the offset lies outside -32768..32767 or the gain outside
// 0..65535.
std::optional<Ajuste> ajusteEntrada(double r1mA, double r20mA);
// "a,69,00,140,00,02,hi,lo," and the like; without the closing comma (and
// its 0 byte) when zeroFinal is off.
QString pedidoPalavra(int endereco, int enderecoMemoria, int valor, bool zeroFinal = true);
// "Pre Configurar": the four offsets 0, then the four gains 4000.
QString pedidoOffsetsPadrao(int endereco);
QString pedidoGanhosPadrao(int endereco);

// The steps of the analog-input calibration. Step 1 asks for 1 mA, 2 reads
// ten samples, 3 asks for 20 mA, 4 reads ten samples, 5 computes and writes
// and returns to 0. The input chosen is taken for the whole run when step 2
// begins; a reading that fails is taken again, never counted as 0 %.
class EntradasAnalogicas {
public:
    enum class Cor { Amarelo, Branco, Mantem };
    struct Texto {
        QString texto;
        Cor cor = Cor::Mantem;
    };
    int etapa() const { return etapa_; }
    int selecao() const { return sel_; }       // 1..4, 5 = all four
    void selecionar(int entSel);               // ignored while a run reads
    bool amostrando() const { return amostrando_; }
    // Whether the input choice and the button may change now.
    bool travado() const { return amostrando_; }
    // The next step (1..5); the text to show. Nothing while sampling.
    std::optional<Texto> avancar();
    // One good reading of the four inputs in percent. True when the sampling
    // has just ended ("Próxima Etapa").
    bool amostra(const std::array<double, 4>& p);
    // The adjustments of step 5 for the inputs of the run, in order (input,
    // adjustment); nullopt with the first input whose values cannot be written.
    struct Resultado {
        std::vector<std::pair<int, Ajuste>> ajustes;
        int entradaRecusada = 0;   // the input refused (0 = none)
    };
    Resultado resultado() const;
    void terminar() { etapa_ = 0; }
    // Ends the run where it stands (readings that stopped coming): nothing of
    // it is kept.
    void interromper()
    {
        etapa_ = 0;
        amostrando_ = false;
    }
    static QString textoAmostrando() { return QStringLiteral("Lendo entrada analogica"); }
    static QString textoProxima() { return QStringLiteral("Próxima Etapa"); }
private:
    int etapa_ = 0;
    int sel_ = 1;
    int selRun_ = 1;
    int cnt_ = 0;
    bool amostrando_ = false;
    std::array<double, 4> soma1_{};
    std::array<double, 4> soma20_{};
};

} // namespace Calibracao
