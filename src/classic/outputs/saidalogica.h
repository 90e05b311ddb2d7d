#pragma once
// The digital outputs 1 to 4 of the classic instruments without their widgets:
// what differs from one output to the next, the variable codes of the output
// blocks, the two variable lists with their nominal values and units, the
// nominal values taken from the configuration image, the 16-byte output block
// and the frames that write it and the pulse value.
//
// An output either gives energy pulses or signals an alarm on one measured
// quantity. Set points, hysteresis and limit are kept in percent of the
// quantity's nominal value; in the block 16384 counts are 100 %.
#include "app/configimage.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace SaidaDigital {

// ---- what differs from one output screen to the next

struct ParametrosSaida {
    int saida;                   // 1..4
    const char* tela;            // frmSdOc1..frmSdOc4
    const char* chavePulso;      // end of the pulse option's caption: Msg158, or Msg159 on output 2
    int inicioRam;               // block in RAM (function 68)
    int inicioEeprom;            // block in configuration memory (function 69)
    bool comPulso;               // the pulse-value frame: outputs 1 and 2
    bool listaAoAbrir;           // the single-phase rows are added at opening (not output 2)
    bool correnteCinco;          // current rows on a nominal of 5 (output 4)
};
// The record of output 1..4.
const ParametrosSaida& parametrosSaida(int saida);

// ---- variable codes

// The variable code of the digital-output blocks: the byte offset of the
// quantity's 16-bit measured-value register, 2 x register - 100; 98 means the
// output is disabled. A register number (the variable code of the signalling,
// event and logging tables) becomes one only through deRegistro.
class OffsetVariavel {
public:
    constexpr explicit OffsetVariavel(int codigo) : codigo_(codigo) {}
    static constexpr OffsetVariavel deRegistro(int registro) { return OffsetVariavel(2 * registro - 100); }
    static constexpr OffsetVariavel desativada() { return OffsetVariavel(98); }
    constexpr int codigo() const { return codigo_; }
    constexpr bool ehDesativada() const { return codigo_ == 98; }
    // The register the code stands for; none for a disabled output or a code
    // that is not a register offset.
    std::optional<int> registro() const;
    constexpr bool operator==(const OffsetVariavel& o) const { return codigo_ == o.codigo_; }

private:
    int codigo_;
};

// ---- the two variable lists

// What 100 % of a row is.
enum class Nominal {
    Corrente,        // mIpm
    Tensao,          // mUpm
    TensaoLinha,     // mUpmFF
    Potencia,        // mPpm, per phase
    PotenciaTotal,   // mNrFases x mPpm
    Um,              // power factor
    Cem,             // frequency (Hz) and "Desativada"
    Graus            // 360 degrees
};
// Which prefix member stands before a row's unit.
enum class Prefixo { Nenhum, Corrente, Tensao, Potencia };

struct LinhaVariavel {
    const char* chave;     // translated text key; nullptr for a row without one
    const char* texto;     // suffix after the key's text, or the whole text
    OffsetVariavel codigo;
    Nominal nominal;
    Prefixo prefixo;
    const char* unidade;   // after the prefix
};

enum class Lista { Monofasica = 0, Trifasica = 1 };
inline constexpr int kLinhasMonofasica = 37;   // LstMon, "Desativada" at 36
inline constexpr int kLinhasTrifasica = 10;    // LstTrf, "Desativada" at 9

// The rows of a list, in list order.
const LinhaVariavel* linhas(Lista l);
int numeroLinhas(Lista l);
// The list of a list flag (0 or 1); none for any other value.
std::optional<Lista> listaDe(int flag);
// The position of the row with this code; none when no row carries it.
std::optional<int> linhaDoCodigo(Lista l, OffsetVariavel codigo);

// A row's shown text: its key's translation followed by its suffix.
template <class Textos>
QString textoLinha(const LinhaVariavel& l, const Textos& texto)
{
    return l.chave ? texto(QString::fromLatin1(l.chave)) + QString::fromUtf8(l.texto) : QString::fromUtf8(l.texto);
}

// ---- nominal values

// The nominal values of an output screen, from the primary values of the
// configuration image. Unset where the image gives none.
struct Nominais {
    std::optional<double> mIpm;     // primary current, in A or kA (mPfxI)
    std::optional<double> mUpm;     // primary phase voltage, in V or kV (mPfxU)
    std::optional<double> mUpmFF;   // line voltage, 1.732 x mUpm
    std::optional<double> mPpm;     // power per phase, in W, kW or MW (mPfxP)
    QString mPfxI, mPfxU, mPfxP;    // "", "k" or "M"
    int mNrFases = 3;               // 1 on a single-phase network (type 4)
};
// Both unit codes must be 95 or 107; otherwise there are no nominal values
// (only the phase count), rather than a scale a thousand times wrong.
Nominais nominais(const ConfigImage& img);
// The power prefix and value of P watts: below 2500 W in W, below 2500000 W
// in kW, above in MW.
void prefixoPotencia(double watts, QString& prefixo, double& valor);

// The nominal value of a row; none when the image gives none.
std::optional<double> nominalDe(const LinhaVariavel& l, const Nominais& n);
// Counts per engineering unit, 16384 / nominal; none for an unset or 0 nominal.
std::optional<double> escalaDe(const LinhaVariavel& l, const Nominais& n);
// A row's unit text: the prefix, then the unit.
QString unidadeDe(const LinhaVariavel& l, const Nominais& n);

// ---- the output block

inline constexpr int kBytesBloco = 16;
inline constexpr int kBytesConfirmacao = 8;        // the acknowledgement of a function 69 write
inline constexpr int kEnderecoPulso = 103;         // pulse value, 3 bytes, configuration memory
inline constexpr double kContagemPorCento = 163.84;   // 16384 counts are 100 %
inline constexpr double kTempoMaximo = 32768;      // seconds: the first magnitude a word cannot carry

// The counts of a percent: floor(p x 163.84), towards minus infinity.
double contagem(double porCento);
// Whether a word can carry the counts of a percent / a time in seconds.
bool porCentoCabe(double porCento);
bool tempoCabe(double segundos);

// What the screen holds for one output, in the screen's units.
struct ValoresSaida {
    double vr = 0, md = 0, prSnl = 0;   // variable code, mode, contact action
    double spMx = 0, spMn = 0;          // set points, %
    double tpPrt = 0, tpAts = 0;        // start and delay time, s
    double hst = 0;                     // hysteresis, %
    double vrVc = 0;                    // variable list
    double lmIf = 0;                    // limit, %
};
// The 16 bytes; none when a byte field is not a whole number 0..255 or a word
// cannot carry its value.
std::optional<QByteArray> bloco(const ValoresSaida& v);

// The pulse value's three bytes (Float3Bytes); none when the form cannot
// carry it (an exponent count of 128 or more, or no number).
std::optional<QByteArray> bytesPulso(double whPorPulso);

// Frames, CRC included: a block to RAM (68) or configuration memory (69), and
// the pulse value (69 at 103).
QByteArray quadroBloco(std::uint8_t endereco, std::uint8_t funcao, int inicio, const QByteArray& bloco);
QByteArray quadroPulso(std::uint8_t endereco, const QByteArray& bytes3);

// ---- stored values shown rounded

// A stored value that a box shows rounded (a percent with one decimal, the
// pulse value with three) and that is written back from the box. While the
// box still shows the text it was given for the stored value, and nothing
// else made it count as edited, the box stands for the stored value itself,
// so an unchanged write puts back what was read rather than the rounded text.
// Otherwise the box stands for its own number.
class ValorMostrado {
public:
    // The stored value and the text shown for it; none: the box has no stored
    // value behind it.
    void mostrar(std::optional<double> valor, const QString& texto);
    // The box stands for its own number from now on, whatever its text: its
    // number was given another way (the partner box), or means another thing
    // (another variable, another unit).
    void editar() { editado_ = true; }
    // Whether a box that shows this text stands for the stored value.
    bool inalterado(const QString& texto) const { return valor_ && !editado_ && texto == texto_; }
    // The value of a box that shows this text, whose own number is digitado.
    double valor(const QString& texto, double digitado) const { return inalterado(texto) ? *valor_ : digitado; }

private:
    std::optional<double> valor_;
    QString texto_;
    bool editado_ = false;
};

} // namespace SaidaDigital
