#pragma once
// "Calibração SOV144": calibrates one SOV144 against a reference source, on
// four pages (voltage and current, analog outputs, analog inputs, Pt100)
// with the angle trims and the line-voltage correction always in view.
//
// One step timer (tmrTimer5, 500 ms) serves the angle reading (mode 1), the
// line-voltage correction (2), the analog-output calibration (3) and test
// (4) and the Pt100 readings (5); the button that starts a procedure takes
// it over and ends the procedure that held it, which then writes nothing.
// The outputs are not left forced: closing the screen after test mode was
// switched on switches it off once.
#include "sov144/calibration/telaclbsov.h"

#include <QSlider>
#include <QTabBar>

class frmSOVClb_03 : public TelaClbSov {
    Q_OBJECT
public:
    explicit frmSOVClb_03(ProgramState& st);

    QTabBar* TabStrip1 = nullptr;
    std::array<QGroupBox*, 6> Frame6{};
    QLabel* Label15 = nullptr;
    // Line-voltage correction.
    QGroupBox* Frame9 = nullptr;
    // Analog outputs.
    QPushButton* Command4 = nullptr;         // "Iniciar"
    QPushButton* Command2 = nullptr;         // "Teste"
    std::array<QRadioButton*, 5> optSdA{};
    std::array<QSlider*, 4> sliderSdA{};
    std::array<QScrollBar*, 4> vscrollSdA{};
    std::array<QLabel*, 4> lblMaxSdA{};
    std::array<QLabel*, 4> lblMinSdA{};
    std::array<QLabel*, 4> lblCMP_SA{};
    QLabel* lblInfoSdA = nullptr;

    int EtpSdA() const { return mEtpSdA_; }
    const std::array<int, 4>& VlSdA() const { return mVlSdA_; }
    const std::array<int, 4>& ClbISdA() const { return mClbISdA_; }
    const std::array<int, 4>& ClbFSdA() const { return mClbFSdA_; }

    void TabStrip1_Click(int tab);   // 1..4
    void Command1_Click();
    void Command3_Click();
    void Command8_Click();
    void Command7_Click();
    void Command4_Click();
    void Command2_Click();
    void vscrollSdA_Change(int j);   // 1..4
    void sliderSdA_Scroll(int j);    // 1..4
    void tmrTimer5_Timer();

protected:
    void carregar() override;
    void descarregar() override;
    void closeEvent(QCloseEvent* e) override;

    void encerrar(int modoAntigo, int modoNovo) override;

private:
    void tickSaidas();
    bool gravarSaidas();
    void posicionar(int j, int min, int max, int pos);

    int mEtpSdA_ = 0;
    std::array<int, 4> mVlSdA_{};
    std::array<int, 4> mClbISdA_{};
    std::array<int, 4> mClbFSdA_{};
    std::array<int, 4> lidoSdA_{};    // the read-backs on show
    bool leituraSdAOk_ = false;       // the last read-back came
    bool testeLigado_ = false;        // register 268 was last written 9
};
