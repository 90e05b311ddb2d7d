#pragma once
// "Ler Configuração": reads the configuration of a classic instrument into the
// configuration image and shows its main values.
//
// Loading the window opens its port, asks an RS232 instrument for its address
// and runs the read; "&Ler Configuração" runs the read again with the current
// address. The read is up to fourteen exchanges: eleven blocks of the
// configuration memory and RAM, then, for a KAV G3 (type 400 or 401), the
// impulse width, the signalling program and the scale registers. Each reply
// is decoded into the image and the labels as it arrives.
//
// A step among the first eleven that gets no valid reply ends the read with
// that step's no-answer message; the labels of the steps not read go back to
// their state at load, so that nothing of a former instrument stays on show
// as if it were this one's. The image keeps its former values for the fields
// not read. A failed step among the last three shows the link's message and
// the read goes on; what that step would have filled keeps its value.
#include "app/screen.h"
#include "classic/config/mapaeelegado.h"
#include "app/scaleset.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <optional>
#include <type_traits>

// ---- texts of the read, without widgets

// Text of an energy field code 1..8 (" 999.999 kWh" ...); none for others.
std::optional<QString> textoCampoEnergia(int codigo);
// Baud rate of an instrument baud-rate code 1..6 ("9600" ...); none for others.
std::optional<QString> textoBaudRate(int codigo);
// The pulse value in Wh per pulse as shown: the number ("####0.000", in Wh up
// to 999, kWh up to 999999, MWh above) and the unit that follows the label
// text; none for a negative value.
struct TextoPulso {
    QString valor;
    QString unidade;   // " [ Wh]", "  [kWh]" or "  [MWh]"
};
std::optional<TextoPulso> textoPulso(double whPorPulso);
// The program revision byte (revision x 100) as "00.00": 131 -> "01.31".
QString textoRevisao(int revisaoX100);
// A real as plain decimal text with the user's decimal separator.
QString textoDecimal(double v);

// The number at the start of a typed text, any "," taken as ".": blanks
// anywhere are skipped, then an optional sign, digits with at most one point
// and an optional exponent; a text without a leading number reads 0. An
// exponent beyond a double's range reads as an infinity.
double valorDigitado(const QString& texto);

class frmLcnf : public Screen {
    Q_OBJECT
public:
    // The scale set filled by the read: the program's own by default.
    explicit frmLcnf(ProgramState& st, ScaleSet* escalas = nullptr);

    // Instrument data
    QGroupBox* Frame6 = nullptr;
    QLabel* Label3 = nullptr;    // "Número do Produto"
    QLabel* lblNpr = nullptr;
    QLabel* Label6 = nullptr;    // "Número de série"
    QLabel* lblNsr = nullptr;
    QLabel* Label5 = nullptr;    // "Ano de fabricação"
    QLabel* lblDfb = nullptr;
    QLabel* Label8 = nullptr;    // "Mês de fabricação"
    QLabel* lblMfb = nullptr;
    QLabel* Label4 = nullptr;    // "Revisão da EPROM"
    QLabel* lblRevE = nullptr;
    // Instrument characteristics
    QGroupBox* Frame9 = nullptr;
    QLabel* lblIsc = nullptr;
    QLabel* lblIscV = nullptr;
    QLabel* lblTUcl = nullptr;
    QLabel* lblVUcl = nullptr;
    QLabel* lblTRhd = nullptr;   // hardware network type
    QLabel* lblSdA = nullptr;
    // Instrument configuration
    QGroupBox* Frame10 = nullptr;
    QLabel* lblIpm = nullptr;    // primary current label with its unit
    QLabel* lblVIpm = nullptr;
    QLabel* lblUpm = nullptr;    // primary voltage label with its unit
    QLabel* lblVUpm = nullptr;
    QLabel* lblUsc = nullptr;
    QLabel* lblVUsc = nullptr;
    QLabel* lblTRcnf = nullptr;
    QLabel* lblRgE = nullptr;
    QLabel* lblSpl = nullptr;    // pulse label with its unit
    QLabel* lblVSpl = nullptr;
    QLabel* Label1 = nullptr;    // "Baud Rate"
    QLabel* lblBdRt = nullptr;
    QLabel* Label2 = nullptr;    // "Endereço do instrumento"
    QLabel* lblVEnd = nullptr;
    QLabel* lblCfLc = nullptr;
    QLabel* Label7 = nullptr;    // "Tempo de integração"
    QLabel* lblTmpInt = nullptr;
    QLabel* lblRsFlh = nullptr;
    QPushButton* cmdLcfg = nullptr;
    QPushButton* cmdFch = nullptr;

    // The read. Returns 0 when it ran to its end, else the step (1..11) that
    // stopped it; -1 when it did not run (a read already running, or the
    // window closing).
    int cmdLcfg_Click();

    ScaleSet& escalas() { return *escalas_; }
    // The sign format of the measured values, which the scale read sets.
    Valor& formatoSinal() { return *fmtSnl_; }
    const MapaEeLegado::FatoresUnidade& fatores() const { return fatores_; }

protected:
    void carregar() override;

private:
    // Steps 1..11: one block; false (after the step's message) when no valid
    // reply came. A closing window ends the step silently.
    bool lerBloco(int passo, QByteArray& resposta);
    void avisoPasso(int passo);
    void mostrarPasso1();
    void mostrarPasso2(const MapaEeLegado::DadosProduto& d);
    void mostrarPasso4();
    void mostrarPasso5();
    // The labels that steps passo..5 fill, back to their state at load.
    void limparDesde(int passo);
    void lerKavG3();
    void modoPassosBasicos();
    void modoPassosFinais();
    QLabel* rotulo(const QString& nome, const QString& texto, QWidget* pai);

    // The program state's scale set and sign format where it has them,
    // else the window's own.
    template <class S>
    static ScaleSet* escalasDe(S& s)
    {
        if constexpr (std::is_base_of_v<ScaleSet, S>)
            return &s;
        else
            return nullptr;
    }
    template <class S>
    static Valor* fmtSnlDe(S& s)
    {
        if constexpr (requires { s.gFmtSnl; })
            return &s.gFmtSnl;
        else
            return nullptr;
    }

    ScaleSet escalasProprias_;
    Valor fmtSnlProprio_;
    ScaleSet* escalas_ = nullptr;
    Valor* fmtSnl_ = nullptr;
    MapaEeLegado::FatoresUnidade fatores_;   // unset when the window loads
    bool lendo_ = false;
};
