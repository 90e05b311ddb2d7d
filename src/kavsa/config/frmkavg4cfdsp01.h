#pragma once
// "Configura Loop do Display KAV SA": the loop of the KAV SA's three
// displays, up to 20 steps each naming the variable every display shows.
//
// Opening (port configured) reads the loop block after a one-second pause
// into the shared loop table and puts it on the screen step by step. A code
// the list does not offer stays in the table, its cell showing the number,
// until that step is included again; a count byte above 30 (erased memory)
// is an empty loop, which the user may build and write. A failed read leaves
// the shared loop as it was and shows no step. Each "Incluir" stores its
// step in the shared table. "&Configurar" (factory and configuration access
// words, a good read, at least one step) writes the
// count and the three displays, each frame acknowledged within the ticks
// after it, applies them and closes; a missing acknowledgement names the
// frame (on a port that could not be opened, or that went away, the port's
// box says why instead), nothing is applied and the screen stays open. "&Fechar" gives the
// shared count the screen's own once the screen's loop has been set.
#include "app/screen.h"
#include "kavsa/config/loopkavsa.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <optional>

class frmKAVG4CfDsp01 : public Screen {
    Q_OBJECT
public:
    explicit frmKAVG4CfDsp01(ProgramState& st);

    QGroupBox* Frame2 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmbPs = nullptr;
    std::array<QComboBox*, 3> cmbFs{};   // cmbFs1, cmbFs2, cmbFs3
    QPushButton* cmdIncl = nullptr;
    std::array<QLabel*, LoopKavSa::kPassos> lblEtp{};
    std::array<std::array<QLabel*, LoopKavSa::kPassos>, 3> lblDspVr{};   // lblDsp<d>Vr<s>
    QGroupBox* Frame3 = nullptr;
    QPushButton* cmdCfg = nullptr;
    QPushButton* cmdLmp = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Feito, Falhou, Recusado, Fechada, Ocupado };
    void cmdIncl_Click();
    void cmdLmp_Click();
    Fim cmdCfg_Click();
    void cmdFch_Click();

    int mNrEtp() const { return nrEtp_; }
    bool Lido() const { return lido_; }

protected:
    void carregar() override;

private:
    bool LerConf();
    void cmdLcnf_Click();
    // Includes the chosen step; `manter` keeps a display's code as it is in
    // the shared table (a code the list does not offer), its cell showing it.
    void incluir(const std::array<std::optional<int>, 3>& manter);
    void atualizar();

    const std::vector<LoopKavSa::Entrada>& lista_;
    std::array<std::optional<int>, 3> codDsp_{};   // mCodDsp1..3
    int nrEtp_ = 0;
    bool lido_ = false;
    bool guardaContagem_ = false;   // "&Fechar" gives gLpNrEtp the screen's count
    bool escrevendo_ = false;
};
