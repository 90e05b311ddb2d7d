#pragma once
// "Relógio ROQ300 RTC ": shows and sets the two clocks of a ROQ300, the
// real-time clock (registers 170 to 176) and the absolute clock (185 to 188,
// milliseconds since 1970, with 184 written alongside). It refreshes every
// 750 ms until a click in a date, time or word box starts editing, which
// stops the refresh for the screen's life. Writes go to the instrument, or
// with "Set Relógios todos da rede" to every instrument (address 0).
//
// "Ajusta  Relógio" checks the year and every value before its first write,
// so that it writes both clocks or neither. A failed read is no reading.
#include "app/screen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class frmROQ300RTC : public Screen {
    Q_OBJECT
public:
    explicit frmROQ300RTC(ProgramState& st);

    // Absolute clock as a date and time: Text1 day, Text2 month, Text3 year,
    // Text4 s, Text5 min, Text6 h, Text7 ms.
    std::array<QLineEdit*, 7> Text{};
    QLineEdit* txtRg184 = nullptr;
    QLineEdit* txtTHH = nullptr;
    QLineEdit* txtTHL = nullptr;
    QLineEdit* txtTLH = nullptr;
    QLineEdit* txtTLL = nullptr;
    QLineEdit* txtTtotal = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* Command2 = nullptr;   // "Ajusta  Relógio"
    QPushButton* Command1 = nullptr;   // " PC Relógio  "
    QPushButton* cmdFch = nullptr;
    QGroupBox* fraRTC = nullptr;
    QLineEdit* txtHor = nullptr;
    QLineEdit* txtMin = nullptr;
    QLineEdit* txtSeg = nullptr;
    QLineEdit* txtDia = nullptr;
    QLineEdit* txtMes = nullptr;
    QLineEdit* txtAno = nullptr;
    QPushButton* Command3 = nullptr;   // "Set  RTC"
    ClockTimer* tmrTimer2 = nullptr;

    int mEdicao() const { return edicao_; }

    void tmrTimer2_Timer();
    void Command1_Click();
    bool Command2_Click();
    bool Command3_Click();

    // The absolute-clock write for these five values.
    static QString quadroAbsoluto(int endereco, const std::array<int, 5>& valores);

protected:
    void carregar() override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QLineEdit* Tx(int i) const { return Text[std::size_t(i - 1)]; }
    void checar(int i);
    void converter();
    void mostrar(const QByteArray& r);
    bool recusar(QLineEdit* anoLimpar = nullptr);
    int enderecoSet();
    // One clock write; false where it did not go out (an address that is no
    // instrument's, a port that takes nothing: the panel says why) or the
    // screen closed. A reply is not required: a broadcast gets none.
    bool escrever(const QString& quadro);

    int edicao_ = 0;
};
