#pragma once
// What both clock screens show: the "RTC" frame with the date and time
// boxes and their range rules, "Set RTC todos da rede", the set button and
// "&Fechar", the 750 ms poll timer, and the poll-stop flag that a mouse
// click in any of the six boxes sets (moving into a box with the keyboard
// does not stop the poll).
#include "app/screen.h"
#include "app/relogio.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

class ClockTimer;
class QVBoxLayout;

class TelaRelogio : public Screen {
    Q_OBJECT
public:
    QGroupBox* Frame2 = nullptr;   // "RTC"
    QGroupBox* Frame4 = nullptr;   // "Data"
    QGroupBox* Frame3 = nullptr;   // "Hora"
    QLineEdit* txtDia = nullptr;
    QLineEdit* txtMes = nullptr;
    QLineEdit* txtAno = nullptr;
    QLineEdit* txtHor = nullptr;
    QLineEdit* txtMin = nullptr;
    QLineEdit* txtSeg = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* Command2 = nullptr;   // "Set  RTC" from the typed values
    QPushButton* cmdFch = nullptr;
    ClockTimer* tmrTimer2 = nullptr;

    // 1 once a mouse click in a box stopped the poll.
    int mParar = 0;

protected:
    TelaRelogio(ProgramState& st, const QString& nome);

    // The layout above the "RTC" frame, for the screen's own frames.
    QVBoxLayout* topo() const { return topo_; }

    // Fills the boxes from a read, hours first, each box's rule running.
    void mostrar(const Relogio::Leitura& l);
    // The address of a set: 0 (all) when Check1 is ticked.
    int enderecoSet() const;
    // The typed year when it lies in 2000 to 2099. Otherwise the year box is
    // emptied, Msg086 shown under Msg082, and nullopt returned.
    std::optional<long long> anoParaSet();
    // The write frame text from the typed values, with this year register.
    QString quadroDigitado(int endereco, long long anoRegistro) const;

    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void regra(QLineEdit* caixa, Relogio::Caixa c);
    QVBoxLayout* topo_ = nullptr;
};
