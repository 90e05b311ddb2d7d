#pragma once
// "Configurar Loop Display": the display loop of a classic instrument, up to
// 15 steps with a display code for each of the three displays, and the loop
// text of at most 16 characters.
//
// Opening asks an RS232 instrument for its address (when the port is
// configured) and loads the loop the configuration image holds, step by step
// as "Incluir" would. A stored code that the list does not offer stays as it
// is in the image and its grid cell shows the number; only the user's
// "Incluir" on that step replaces it. Each "Incluir" stores its step in the
// image at once; the step count reaches the image when "Fechar" is pressed or
// the loop is written. "Configurar" (factory and configuration access words,
// open port) writes the count, steps 1 to 15 of the three displays and the
// text to the instrument's RAM and configuration memory; every
// configuration-memory frame is answered, and a missing answer stops the write
// with the screen open. A complete write closes the screen.
#include "app/screen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <optional>

class frmCfDsp01 : public Screen {
    Q_OBJECT
public:
    explicit frmCfDsp01(ProgramState& st);

    QGroupBox* Frame2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cmbPs = nullptr;
    std::array<QComboBox*, 3> cmbFs{};   // cmbFs1, cmbFs2, cmbFs3
    QPushButton* cmdIncl = nullptr;
    std::array<QLabel*, 15> lblEtp{};                    // lblEtp1 .. lblEtp15
    std::array<std::array<QLabel*, 15>, 3> lblDspVr{};   // lblDsp<d>Vr<k>
    QGroupBox* Frame3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QPushButton* cmdLmp = nullptr;
    QPushButton* cmdCfg = nullptr;
    QPushButton* cmdFch = nullptr;
    QPushButton* cmdLcnf = nullptr;   // "Ler cfg", never shown

    void cmdIncl_Click();
    void cmdLmp_Click();
    void cmdFch_Click();
    void cmdLcnf_Click();
    enum class ResultadoEscrita { Escrita, Parou, Recusada, Fechada, Ocupada };
    ResultadoEscrita cmdCfg_Click();

    // The editor's step count; none until the opening has ended.
    std::optional<int> nrEtp() const { return mNrEtp; }
    bool carregado() const { return carregado_; }

    // The selected position of a list: none when nothing is selected or the
    // edit field holds a text that is not one of its entries.
    static int posicaoSelecionada(const QComboBox* c);

protected:
    void carregar() override;

private:
    void Text1_Change();
    void VfVrSl();
    // Stores the step chosen in cmbPs; `manter[d]` keeps display d's stored
    // code of that step (a code the list does not offer, at the reload).
    void incluir(const std::array<bool, 3>& manter);
    void atualizarBotoes();

    std::optional<int> mNrEtp;
    std::array<std::optional<int>, 3> mVrDsp{};   // mVrDsp1 .. mVrDsp3
    int mPosLst = 0;
    bool senhaOk_ = false;
    bool portaAberta_ = false;
    bool carregado_ = false;
    bool escrevendo_ = false;
};
