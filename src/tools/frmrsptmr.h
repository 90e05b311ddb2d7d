#pragma once
// The response-time meter: one typed request sent R times, each time waiting
// for a reply of the typed length, with a pause after each exchange; the
// response times and the first three words of each reply end in a table.
// The request and the reply length are kept in "FramesRspTmr.dat".
#include "app/screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QPlainTextEdit>
#include <QProgressBar>

class frmRspTmr : public Screen {
    Q_OBJECT
public:
    explicit frmRspTmr(ProgramState& st);

    static const QString kArquivo;   // "FramesRspTmr.dat"

    QLabel* Label5 = nullptr;
    QLineEdit* Text4 = nullptr;      // the request, without CRC
    QLineEdit* Text2 = nullptr;      // reply bytes expected
    QLabel* Label8 = nullptr;
    QLineEdit* Text3 = nullptr;      // exchanges in a run
    QLabel* Label9 = nullptr;
    QLineEdit* Text5 = nullptr;      // pause in ms
    QLabel* Label6 = nullptr;
    QLabel* Label1 = nullptr;        // last response time
    QLabel* Label2 = nullptr;
    QLabel* Label7 = nullptr;        // bytes found by the last wait
    QLabel* Label3 = nullptr;
    QLineEdit* Text6 = nullptr;      // "Valor do registro"
    QLabel* Label4 = nullptr;
    QLineEdit* Text7 = nullptr;      // "Indicação"
    QPushButton* Command3 = nullptr; // "Enviar Frame": one run
    QPushButton* cmdFch = nullptr;
    QPlainTextEdit* Text1 = nullptr; // the table of the last run
    QProgressBar* ProgressBar1 = nullptr;

    void Command3_Click();
    // The table of the last run as built (CR LF line ends).
    const QString& tabela() const { return tabela_; }

    void showReceivedCount(int n) override;

protected:
    void carregar() override;
    void descarregar() override;

private:
    bool recusar(const QString& texto);
    QString tabela_;
};
