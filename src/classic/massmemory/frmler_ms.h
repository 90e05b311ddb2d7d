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
#include "app/massmemory/readerscale.h"
#include "app/massmemory/registromassa.h"
#include "app/screen.h"
#include "classic/massmemory/textoteste.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <array>

class frmLer_MS : public Screen {
    Q_OBJECT
public:
    explicit frmLer_MS(ProgramState& st);

    QGroupBox* Frame4 = nullptr;
    std::array<QRadioButton*, 4> Option2{};   // KAV_144, ROQ_60, ROQ_300, SOV_144
    QPushButton* Command2 = nullptr;           // "Ler Info"
    QGroupBox* Frame1 = nullptr;               // "Informações"
    std::array<QLabel*, 8> Label{};            // Label1..Label7 (index 1..7)
    QGroupBox* Frame2 = nullptr;               // "Inicio"
    QScrollBar* HScroll1 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QGroupBox* Frame3 = nullptr;               // "Final"
    QScrollBar* HScroll2 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label14 = nullptr;
    QPushButton* Command3 = nullptr;           // "<<"
    QPushButton* Command4 = nullptr;           // ">>"
    std::array<QRadioButton*, 3> Option1{};   // Dec, HEX, Valor
    QPushButton* Command1 = nullptr;           // "Ler MmMS"
    QPushButton* Command6 = nullptr;           // "Ler Flash"
    QPushButton* Command7 = nullptr;           // "Rst Memoria"
    QPushButton* Command5 = nullptr;           // "Salvar"
    QPlainTextEdit* Text1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* cmdFch = nullptr;

    void Option2_Click(int i);
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void HScroll1_Change();
    void HScroll2_Change();

    QString modelo = QStringLiteral("ROQ300");
    std::optional<int> N;
    int P = 0;
    int S = 2;
    int R = 0;
    int inicio = 1;
    int fim = 1;
    ListaLida lista;
    ReaderScale escala;
    NomesMassa nomes;
    QString leitura;   // the read-out text

protected:
    void carregar() override;

private:
    std::optional<QByteArray> troca(const QString& texto, int n);
    std::optional<QByteArray> lerRegistro(int r, bool repetir);
    bool Header();
    void lerBarra(int barra);
    void lerBarrasPendentes();
    void habilitar(bool livre);
    bool registrosPossiveis() const;
    Numeracao numeracao() const;
    TextoTeste::Layout layout() const;

    bool ocupado_ = false;
    bool pendente_[2] = {false, false};
};
