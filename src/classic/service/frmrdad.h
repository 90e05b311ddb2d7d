#pragma once
// "Read A/D": nine raw measuring values of a classic instrument, read from
// its RAM at 82 * 256 (function 66, 20 bytes) once a second and shown as
// signed whole numbers (sign and magnitude words), with the count of good
// readings. On an RS232 link the instrument is first asked for its address.
// A reading without an answer shows the "Instrumento não responde" box; no
// further reading is made while that box is open. A shared address that is
// no instrument's (0, or one no byte holds) sends nothing: its box names the
// address once, and the status panel goes on naming it until a reading goes
// out again. A port that could not be opened had its one box when the screen
// opened; the panel then names the port at each tick.
#include "app/screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

class ClockTimer;

class frmRdAD : public Screen {
    Q_OBJECT
public:
    explicit frmRdAD(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QLabel* Label20 = nullptr;   // count of good readings
    QPushButton* cmdFch = nullptr;
    ClockTimer* tmrTimer2 = nullptr;
    // Value label by design name (Label2, Label5, ...).
    QLabel* valor(const QString& nome) const;

    int mContagem = 0;

    void tmrTimer2_Timer();
    // One reading; false when no answer came.
    bool LerAD();

    // The value text of a word from its high and low byte.
    static QString textoWord(std::uint8_t hi, std::uint8_t lo);

protected:
    void carregar() override;

private:
    void fundo(const QColor& c);
    std::array<QLabel*, 9> valores_{};   // in the order of the reply's words 0..8
    bool lendo_ = false;
    bool enderecoAvisado_ = false;   // the refused address has had its box
};
