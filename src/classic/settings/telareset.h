#pragma once
// The reset screens of the classic instruments: the energy counters (frmRcnt)
// and the stored maximum and minimum values (frmRstMx).
//
// Loading opens the screen's port and, on an RS232 link, hides the
// all-instruments box and asks the instrument for its address. A reset goes
// to the shared address, or with "all instruments" checked to the broadcast
// address 0; a pause of one second follows, then the screen closes. During
// the pause the reset buttons and the box are disabled; "Fechar" closes the
// screen at once.
//
// A counter reset to one instrument is acknowledged with 8 bytes: without a
// valid acknowledgement the screen says so and stays open. A broadcast gets
// no answer from anybody, and the maximum/minimum command gets none either:
// those resets cannot be confirmed. A reset frame that the port does not take
// (a port held elsewhere, or gone) is no reset: the port's box says so once,
// and the screen stays open.
#include "app/screen.h"
#include "classic/settings/resetlogica.h"

#include <QCheckBox>
#include <QPushButton>
#include <functional>
#include <vector>

class TelaReset : public Screen {
    Q_OBJECT
public:
    QCheckBox* chkRstT = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim {
        Feito,      // sent (and acknowledged where one is due), paused; the screen closes
        Parou,      // no valid acknowledgement, or the frame was not written; the
                    // screen stays open
        Fechada,    // the screen closed meanwhile
        Recusada,   // no instrument address to send to
        Ocupada     // a reset is under way
    };

protected:
    TelaReset(ProgramState& st, const QString& nome);
    // Opens the port; on an RS232 link hides chkRstT and asks for the
    // address. False when the loading ends there.
    bool abrirEConsultar();
    // One reset: `quadro` builds the frame for an address; `confirmavel` when
    // one instrument acknowledges it, `onde` naming it in the box.
    Fim resetar(const std::function<QByteArray(int)>& quadro, bool confirmavel, const QString& onde);
    void adicionarBotao(QPushButton* b) { botoes_.push_back(b); }
    QPushButton* botao(const char* nome, const QString& texto);

private:
    void atualizar();
    std::vector<QPushButton*> botoes_;
    bool ocupado_ = false;
};

// Energy-counter reset: one counter or all four.
class frmRcnt : public TelaReset {
    Q_OBJECT
public:
    explicit frmRcnt(ProgramState& st);

    QPushButton* cmdRstWc = nullptr;   // kWh consumed, registers 127..129
    QPushButton* cmdRstWf = nullptr;   // kWh delivered, 130..132
    QPushButton* cmdRstVc = nullptr;   // kvarh consumed, 133..135
    QPushButton* cmdRstVf = nullptr;   // kvarh delivered, 136..138
    QPushButton* cmdRst = nullptr;     // all four, 127..138

    // Button i in the order above.
    Fim zerar(int i);

protected:
    void carregar() override;
};

// Maximum and minimum reset.
class frmRstMx : public TelaReset {
    Q_OBJECT
public:
    explicit frmRstMx(ProgramState& st);

    QPushButton* cmdRstWc = nullptr;   // "Mx , Mn  =  0"

    Fim cmdRstWc_Click();

protected:
    void carregar() override;
};
