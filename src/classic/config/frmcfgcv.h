#pragma once
// "Configuração": the factory values of a classic instrument: its
// identification (serial and product number, date of manufacture, EPROM
// revision), its characteristics (secondary current, calibration voltage,
// hardware network type, filter, analog output type) and, read-only, its
// adjustment values.
//
// Loading opens the screen's port, asks an RS232 instrument for its address
// and presets the options from the configuration image; "&Ler Configuração"
// reads the instrument. Each "Configurar" writes its frame's values one field
// at a time (function 69, each acknowledged with 8 bytes and followed by a
// 1.2 s pause) while the wait notice is shown. A value that no frame can carry
// is refused before anything is sent; a field that gets no valid
// acknowledgement stops the write there, and the one message says which field
// and that the ones after it were not written.
//
// The product box remembers the product kind (380 ROQ, 390 KAV) in gCabArq,
// and shows it again at the next load.
#include "app/screen.h"
#include "classic/config/valoresfabrica.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>
#include <vector>

class frmCfgCV : public Screen {
    Q_OBJECT
public:
    explicit frmCfgCV(ProgramState& st);

    QPushButton* cmdLcfg = nullptr;
    QPushButton* cmdFch = nullptr;
    // Dados do instrumento
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtNsr = nullptr;
    QLineEdit* txtNpr = nullptr;
    QLabel* lblDfb = nullptr;
    QLabel* lblMfb = nullptr;
    QLabel* lblRevE = nullptr;
    QPushButton* cmdCfgDI = nullptr;
    // Caracteristica de instrumento
    QGroupBox* frmDclb = nullptr;
    std::array<QRadioButton*, 2> optDcI{};   // 5A, 1A
    std::array<QRadioButton*, 4> optDcU{};   // 254, 220, 127, 63
    std::array<QRadioButton*, 4> optTrd{};   // network types 1..4
    QLineEdit* txtFlt = nullptr;
    std::array<QRadioButton*, 3> optSdA{};   // none, U, I
    QPushButton* cmdConfDc = nullptr;
    // Valores de ajuste: [row current, voltage, angle][phase 1..3][start, end]
    QGroupBox* Frame3 = nullptr;
    std::array<std::array<std::array<QLabel*, 2>, 3>, 3> lblAjuste{};

    // How a sequence ended.
    struct Resultado {
        enum class Fim {
            Feito,      // every step answered
            Recusado,   // a value was refused; nothing was sent
            Parou,      // step `passo` (1-based) got no valid reply
            Fechado,    // the screen closed meanwhile
            Ocupado     // another sequence of the screen was running
        };
        Fim fim = Fim::Feito;
        int passo = 0;
    };
    Resultado cmdLcfg_Click();
    Resultado cmdCfgDI_Click();
    Resultado cmdConfDc_Click();

    // The screen's chosen values.
    std::optional<int> correnteSecundaria() const { return corrente_; }
    std::optional<int> tensaoCalibracao() const { return tensao_; }
    std::optional<double> filtro() const { return filtro_; }

protected:
    void carregar() override;

private:
    void optDcI_Click(int i);
    void optDcU_Click(int i);
    void optTrd_Click(int i);
    void optSdA_Click(int i);
    void txtFlt_Change();
    void txtNpr_Change();
    // Selects option i of a group from code, running its handler as a click does.
    template <std::size_t N>
    void selecionar(std::array<QRadioButton*, N>& grupo, int i, void (frmCfgCV::*h)(int));
    // Sets a box's text; its change handler runs even when the text is the same.
    void definirTexto(QLineEdit* caixa, const QString& texto, void (frmCfgCV::*h)());

    struct Troca;   // a sequence under way: buttons disabled
    bool trocar(const QByteArray& quadro, int n);   // one exchange; false when it failed
    void semResposta(const QString& extra = {});
    Resultado escrever(const std::vector<ValoresFabrica::Passo>& passos);

    std::optional<int> corrente_;
    std::optional<int> tensao_;
    std::optional<double> filtro_;
    bool ocupado_ = false;
    int recebidos_ = 0;   // bytes buffered when the last exchange ended
};
