#pragma once
// "Ler Memoria de Eventos", the service screen of a classic meter's event
// memory: "Ler Info" reads the information block, the scale and the event
// table and shows the pointer and its two bytes in decimal and hexadecimal;
// "Ler Mm_Ev" shows the record at the typed or stepped position as raw bytes
// ("Dec", "HEX") or decoded ("Valor"); the bars choose a range, which
// "Salvar" writes to a CSV file and "Ler Flash" lists and dumps, with the
// replies "Ler Info" collected, to an ".evn" file; "Reset Memoria" empties
// the event memory.
//
// "Ler Info" stops at its first exchange that gets no answer; the bars and
// "Ler Flash" are enabled only after one that ran to its end. A "Ler Mm_Ev"
// without an answer changes no display. A range read stops, with a message,
// at a record that gets no answer twice, and then writes no dump.
//
// An earlier form of the screen (frmLer_Ev_01) is built on the same class:
// "Iniciar" in place of "Ler Info", 21 registers of information, the event
// variable list from the information block, and "Ler Flash" without a dump.
#include "classic/events/telaeventos.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <array>

class frmLer_Ev : public TelaEventos {
    Q_OBJECT
public:
    explicit frmLer_Ev(ProgramState& st);

    QGroupBox* Frame1 = nullptr;   // "Informações"
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label2 = nullptr;   // pointer, decimal
    QLabel* Label3 = nullptr;   // high byte
    QLabel* Label4 = nullptr;   // low byte
    QLabel* Label5 = nullptr;   // pointer, hexadecimal
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* Command1 = nullptr;   // "Ler Mm_Ev"
    std::array<QRadioButton*, 3> Option1{};   // "Dec", "HEX", "Valor"
    QPushButton* Command3 = nullptr;   // "<<"
    QPushButton* Command4 = nullptr;   // ">>"
    QLineEdit* txtNrBlk = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QLabel* Label17 = nullptr;   // start record: address
    QLabel* Label18 = nullptr;   // end record: address
    QPushButton* Command6 = nullptr;   // "Ler Flash"
    QPushButton* Command7 = nullptr;   // "Reset Memoria"

    // The buffers of the dump file.
    QByteArray BufInfo;
    QByteArray BufFlash;

    Fim Command2_Click();   // "Ler Info"
    Fim Command1_Click();   // "Ler Mm_Ev"
    void Command3_Click();
    void Command4_Click();
    Fim Command6_Click();   // "Ler Flash"
    Fim Command7_Click();   // "Reset Memoria"

    // The text of Text1 with its CR LF line ends.
    const QString& texto1() const { return texto1_; }

protected:
    // The earlier form.
    frmLer_Ev(ProgramState& st, const QString& nome, bool antigo);

    void carregar() override;
    void mostrarRegistroBarra(int barra, bool ok) override;
    void andamentoRegistro(const Eventos::RegistroEvento& r) override;
    void aoAbrirArquivo() override;
    void aoFecharArquivo() override;

private:
    void montar();
    bool Header();
    void setTexto1(const QString& t);
    // One record of a range read; false when it got no answer twice.
    bool Ler_Flash(QString& textoFaixa, int& indice);

    bool antigo_;
    bool mostrarFaixa_ = false;   // the record just read was shown
    QString texto1_;
};

class frmLer_Ev_01 : public frmLer_Ev {
    Q_OBJECT
public:
    explicit frmLer_Ev_01(ProgramState& st);
};
