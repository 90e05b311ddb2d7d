#pragma once
// "Configurar Sinalização": the alarm program of a KAV SA, up to eight steps,
// each watching one variable (maximum, minimum, maximum with start or
// unbalance, on one or three phases) and switching one of the outputs SD3 to
// SD7 after the delays T1 and T2, with set point, hysteresis and reference in
// the variable's units (ProgramaAlarme).
//
// Loading reads the scale (registers 80..148) and the program. The steps are
// edited one at a time in the screen's image: "Aplicar" stores the step
// shown, "Inserir" stores it and adds the next step (eight at most),
// "Limpar" empties the program, closing stores the step shown. "Configurar"
// needs a good read of the program; it stores the step shown, writes the
// block (function 70), and only once that write is acknowledged applies it
// (function 72) and closes; without an acknowledgement the box names the
// block and the screen stays open. The shared gPrgSnz follows the image
// after a read with steps and before each write.
#include "app/screen.h"
#include "common/escrita1k.h"
#include "kavsa/config/programaalarme.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <optional>

class frmKAVSdOc1 : public Screen {
    Q_OBJECT
public:
    explicit frmKAVSdOc1(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QComboBox* cmbNrEvt = nullptr;
    QComboBox* cmbVrVnc = nullptr;
    QComboBox* cmbFnc = nullptr;
    QComboBox* cmbFase = nullptr;
    QComboBox* cmbSd = nullptr;
    QLineEdit* txtTmpAtAc = nullptr;
    QLineEdit* txtTmpAtDs = nullptr;
    QLineEdit* txtSetPoint = nullptr;
    QLineEdit* txtHst = nullptr;
    QLineEdit* txtRef = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* lblGrdSP = nullptr;
    QLabel* lblGrdHst = nullptr;
    QLabel* lblGrdRef = nullptr;
    QLabel* lblRgSP = nullptr;
    QPushButton* cmdAdd = nullptr;     // "Inserir"
    QPushButton* cmdClean = nullptr;   // "Limpar"
    QPushButton* Command1 = nullptr;   // "Aplicar"
    QPushButton* cmdCnf = nullptr;     // "Configurar"
    QPushButton* cmdFch = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    bool Command1_Click();   // true when the step was stored
    void cmdAdd_Click();
    void cmdClean_Click();
    Fim cmdCnf_Click();

    const QByteArray& mImgSnz() const { return img_; }
    bool Lido() const { return lido_; }

protected:
    void carregar() override;
    void descarregar() override;

private:
    void LerVar();
    bool lerPrograma();
    void Var_Vnc(int codigo);
    void Dec_Conf(int n);
    bool ADD_Fnc();
    void preencherVariaveis(const std::vector<ProgramaAlarme::Variavel>& lista, bool semNeutro);
    void escolhaEtapa();
    void escolhaVariavel();
    void escolhaFuncao();
    void escolhaFase();
    void erro(const QString& texto);
    void atualizar();

    QByteArray img_ = QByteArray(ProgramaAlarme::kImagem, '\0');
    std::array<int, 44> codVar_{};   // mCodVar
    std::optional<ProgramaAlarme::Escala> escala_;   // EscalaVar
    std::optional<ProgramaAlarme::Nominais> nominais_;
    // A stored code the list shown does not offer: written back until the
    // user chooses a variable.
    std::optional<int> codigoMantido_;
    int fnc_ = 0;   // mFnc
    bool preenchendo_ = false;
    bool lido_ = false;
    bool ocupado_ = false;
    const Escrita1K::Ocupacao ocupacao_{ocupado_, [this] { atualizar(); }};
};
