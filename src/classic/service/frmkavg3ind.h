#pragma once
// " KAV_G3 Teste": the factory and service screen of the KAV G3. Every 2 s it
// reads the meter's clock (the communication verdict), its scale registers
// and its measured values, and shows currents, voltages, powers and power
// factors in seven columns with the meter's time and date underneath. Once
// after opening, and again after "Teste", it runs the self-test of the
// configuration memory (EEPROM), the flash memory and the clock:
//   EEPROM  writes 0, 1, 2, 3 at address 161 and reads them back;
//   Flash   empties the mass memory, writes the bytes 0 to 19 at its word 25
//           and reads them back;
//   RTC     compares the meter's clock with the PC's: 30 s apart at most.
// Each verdict comes only from an answer: a read-back or clock read that gets
// none is " Erro". The test leaves the pattern in the configuration memory
// and the mass memory empty: it is a factory test.
//
// Each exchange blocks the screen for up to 1.5 s without taking input; a
// reading without an answer leaves the values shown. "Fechar" closes the
// screen after the next tick. The main window is disabled while it is open.
#include "app/screen.h"
#include "classic/service/grandezaskav.h"
#include "app/relogio.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class ClockTimer;
class QGroupBox;

class frmKAVG3Ind : public Screen {
    Q_OBJECT
public:
    explicit frmKAVG3Ind(ProgramState& st);

    // Value columns.
    QPlainTextEdit* txtIMdl = nullptr;
    QPlainTextEdit* txtUMdl = nullptr;
    QPlainTextEdit* txtUlMdl = nullptr;
    QPlainTextEdit* txtPMdl = nullptr;
    QPlainTextEdit* txtQMdl = nullptr;
    QPlainTextEdit* txtSMdl = nullptr;
    QPlainTextEdit* txtFPMdl = nullptr;
    QPlainTextEdit* Text6 = nullptr;   // row labels
    QGroupBox* Frame1 = nullptr;
    QLabel* Label5 = nullptr;   // communication
    QLabel* Label3 = nullptr;   // flash
    QLabel* Label7 = nullptr;   // EEPROM
    QLabel* Label8 = nullptr;   // RTC
    QLabel* Label1 = nullptr;   // the meter's time and date
    QPushButton* Command2 = nullptr;   // "Teste"
    QPushButton* Command1 = nullptr;   // "Fechar"
    ClockTimer* tmrTimer2 = nullptr;

    int mTeste = 0;
    int mFechar = 0;
    GrandezasKav::Escalas mEscalas;

    void tmrTimer2_Timer();
    void Ler_Var();
    void Teste();
    void Command2_Click();

    // The text of a value column: the unit, an empty line, one value a line.
    static QString coluna(const QString& unidade, const QStringList& valores);
    // "hh : mm : ss    dd / mm / yyyy".
    static QString textoRelogio(const Relogio::Leitura& l);

protected:
    void carregar() override;

private:
    void veredito(QLabel* l, bool ok, const QColor& verde = QColor(0, 255, 0), const QString& erro = QStringLiteral(" Erro"));
    void limpar(QLabel* l);
    bool troca(const QString& pedido, int n);   // an exchange of the shared address
    QString valor(const QString& nome, int fase) const;

    QByteArray valores_;   // the last good reading of the values
};
