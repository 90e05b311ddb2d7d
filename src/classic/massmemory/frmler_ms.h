#pragma once
// "Ler Memoria de Massa KAV144": the service view of a mass memory for four
// models (KAV_144 with the even variable numbering, ROQ_60, ROQ_300 with four
// time words a record and its list in the configuration memory at 0x3AF, and
// SOV_144, which shares that list). "Ler Info" reads the scales, the list and
// the ring's geometry; "Ler MmMS" appends the current record (moved with
// "<<" and ">>") as bytes or values to the text; "Ler Flash" reads the range
// between the bars into the text; "Rst Memoria" clears the memory without
// asking; "Salvar" lists the names of the logged variables.
//
// The model chosen takes effect at the next exchange that depends on it; the
// record size S = N + 2 (N + 4 for ROQ_300), uncapped, changes at "Ler Info".
// The bars, "Ler MmMS", "<<", ">>" and "Ler Flash" need a good "Ler Info"
// and a record that a frame can carry (S up to 255). A range read stops at a
// record that fails twice, with a message, keeping the lines before it.
//
// The bars, their record reads and the exchanges are the shared reader's
// (common/massmemory/leitormassa.h), on a window of this screen's own.
#include "app/massmemory/readerscale.h"
#include "app/massmemory/registromassa.h"
#include "classic/massmemory/textoteste.h"
#include "common/massmemory/leitormassa.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <array>

// The shared reader's Command2 is "Ler Info" here, Command5 "Salvar",
// Frame1 the frame "Informações", and ProgressBar1 stands under the text.
class frmLer_MS : public LeitorMassa {
    Q_OBJECT
public:
    explicit frmLer_MS(ProgramState& st);

    QGroupBox* Frame4 = nullptr;
    std::array<QRadioButton*, 4> Option2{};   // KAV_144, ROQ_60, ROQ_300, SOV_144
    std::array<QLabel*, 8> Label{};            // Label1..Label7 (index 1..7)
    QPushButton* Command3 = nullptr;           // "<<"
    QPushButton* Command4 = nullptr;           // ">>"
    std::array<QRadioButton*, 3> Option1{};   // Dec, HEX, Valor
    QPushButton* Command1 = nullptr;           // "Ler MmMS"
    QPushButton* Command6 = nullptr;           // "Ler Flash"
    QPushButton* Command7 = nullptr;           // "Rst Memoria"
    QPlainTextEdit* Text1 = nullptr;

    void Option2_Click(int i);
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();

    QString modelo = QStringLiteral("ROQ300");
    ListaLida lista;
    ReaderScale escala;
    NomesMassa nomes;
    QString leitura;   // the read-out text

protected:
    void carregar() override;
    void habilitar(bool livre, bool barras) override;

private:
    bool Header();
    Numeracao numeracao() const;
    TextoTeste::Layout layout() const;
};
