#pragma once
// The factory screens of the LYS144 master ("Calibração LYS"): the factory
// image, the serial number with the date of manufacture, and the restart.
// They always send on their own port, whether or not the port dialog was
// confirmed, and never record into a download file. Each opens its port when
// it loads (a second attempt when the first fails) and closes it with the
// screen; replies are awaited for 4000 ms.
#include "app/screen.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class TelaFabricaLYS : public Screen {
    Q_OBJECT
protected:
    TelaFabricaLYS(ProgramState& st, const QString& nome);
    void carregar() override;
    // Sends a frame (without CRC) and waits for the 8-byte acknowledgement.
    bool escrever(const QByteArray& semCrc);
    // Whether a request's reply is to be awaited: it went out, or the port
    // took nothing, or the link refused its address (RxFr then fails at once
    // and says why in panel 1).
    static bool aguardaResposta(LinkSerial::TxResult r);
};

// "Configurar LYS Pre": writes the factory image in five frames, to the
// instrument at the shared address (each acknowledged; the run stops at the
// first one that is not, naming it) or, with "Pré configurar vários
// simultaneamente" ticked, to every instrument on the line through the
// broadcast address with a pause of 2.5 s after each frame. The box starts
// cleared. A complete run closes the screen. No apply frame follows.
class frmCnfLYSPre : public TelaFabricaLYS {
    Q_OBJECT
public:
    explicit frmCnfLYSPre(ProgramState& st);

    QCheckBox* Check1 = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class Fim { Escrito, Parou, Fechada, Ocupada };
    Fim cmdCnf_Click();

    static constexpr int kTick = 100;
    static constexpr int kTicksPausa = 25;

private:
    bool ocupado_ = false;
};

// "Configurar LYS Número de Série": writes the serial number and the date of
// manufacture (year x 15 + month) to memory 24..27 and reads them back.
// Values that do not fit their words are refused (Msg087): the serial number
// 0..65535, the month 1..12, the year whole and year x 15 + month at most 65535.
class frmCnfLYSNrS : public TelaFabricaLYS {
    Q_OBJECT
public:
    explicit frmCnfLYSNrS(ProgramState& st);

    QLineEdit* txtNrSr = nullptr;
    QLineEdit* txtMesFab = nullptr;
    QLineEdit* txtAnoFab = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* Command1 = nullptr;   // "Ler Conf."
    QPushButton* cmdFch = nullptr;

    enum class Fim { Escrito, Recusado, Parou, Fechada, Ocupada };
    Fim cmdCnf_Click();
    bool Command1_Click();

private:
    void atualizar();
    bool ocupado_ = false;
};

// "Reiniciar LYS": sends the apply/restart frame (function 72, no reply) to
// the shared address and closes; the frame leaves the port before it closes.
class frmCnfLYSRinc : public TelaFabricaLYS {
    Q_OBJECT
public:
    explicit frmCnfLYSRinc(ProgramState& st);

    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    void cmdCnf_Click();
};
