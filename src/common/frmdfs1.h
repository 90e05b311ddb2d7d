#pragma once
// "Diagrama Fasorial": the live phasor diagram of a classic instrument, with
// its voltages, currents, power factors with their capacitive or inductive
// marks, phase angles and frequency.
//
// At load the screen disables the main window, opens its port and, on an
// RS232 link, asks the instrument for its address (one try, 1000 ms). Then
// every 1100 ms after the previous exchange it reads registers 80 to 152,
// sending the read again after every failure until a reply comes (panel 1
// shows the no-answer text meanwhile). The first reply fixes the sign format
// (register 94, into the shared flag), the scales and the unit labels for as
// long as the screen stays open. "Fechar" asks the next poll tick to close.
#include "app/screen.h"
#include "common/fasorial.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>

class ClockTimer;
class QTimer;
class TelaTwips;

class frmDfs1 : public Screen {
    Q_OBJECT
public:
    explicit frmDfs1(ProgramState& st);

    QGroupBox* Frame4 = nullptr;    // "Corrente"
    QGroupBox* Frame5 = nullptr;    // "Tensão"
    QGroupBox* Frame12 = nullptr;   // "Frequência"
    QGroupBox* Frame2 = nullptr;    // "Diagrama Fasorial"
    QGroupBox* Frame1 = nullptr;    // "Ângulo [Graus]"
    QGroupBox* Frame6 = nullptr;    // "Cos PHI"
    TelaTwips* diagrama = nullptr;  // the drawing inside Frame2
    QPushButton* cmdFch = nullptr;
    ClockTimer* tmrTimer2 = nullptr;   // the poll, 1100 ms after the previous exchange

    // A label by its design name (lblI1, lblGrPhit, lblFU1, ...).
    QLabel* rotulo(const QString& nome) const { return rotulos_.value(nome); }

    void cmdFch_Click();
    void tmrTimer2_Timer();
    // One poll: the read (repeated until a reply comes), the decoding, the drawing.
    void LerVar();

    int mFechar = 0;   // close request
    const fasorial::Diagrama& desenho() const { return desenho_; }
    bool primeiraResposta() const { return primeira_; }

protected:
    // How a screen of this kind differs: with or without the address query
    // (without it, an RS232 link takes address 1), registers decoded in the
    // shared sign format or always in two's complement, and the mark of 0
    // degrees.
    struct Opcoes {
        bool consultaEndereco = true;
        bool sempreComp2 = false;
        fasorial::Marca marca = fasorial::Marca::ZeroCapacitivo;
    };
    frmDfs1(ProgramState& st, const QString& nome, const Opcoes& opcoes);
    void carregar() override;

private:
    QGroupBox* quadro(const QString& nome, const QString& titulo, double l, double t, double w, double h);
    QLabel* novoRotulo(const QString& nome, const QString& texto, QWidget* pai, double l, double t, double w,
                       double h);
    void relogio();
    void desenhar(const fasorial::Leitura& leitura);

    QHash<QString, QLabel*> rotulos_;
    QTimer* relogio_ = nullptr;
    QByteArray resposta_;          // the last full reply
    fasorial::Escala escala_;
    fasorial::Diagrama desenho_;
    bool primeira_ = false;
    bool ocupado_ = false;
    Opcoes opcoes_;
};
