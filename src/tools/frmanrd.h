#pragma once
// The bus analyser: listens on the line and lists every byte it hears, one
// line per burst; it never sends anything. "Parar" closes the port and
// "Continuar" opens it again; "Limpar" empties the display.
#include "app/screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "tools/analisador.h"

#include <QPlainTextEdit>

class ClockTimer;

class frmAnRd : public Screen {
    Q_OBJECT
public:
    explicit frmAnRd(ProgramState& st);

    QPushButton* Command2 = nullptr; // "Parar" / "Continuar"
    QPushButton* Command3 = nullptr; // "Limpar"
    QLabel* Label1 = nullptr;
    QLineEdit* Text2 = nullptr;      // period in ms
    QPlainTextEdit* Text1 = nullptr; // the display

    // The display takes the lines that began at most this long ago, so that a
    // busy line does not cost a repaint per frame.
    static constexpr int kAtualizacaoMs = 500;

    void Command2_Click();
    void Command3_Click();
    const Analisador& analisador() const { return analisador_; }

protected:
    void carregar() override;

private:
    bool abrir();
    void recebido();
    void atualizar();

    Analisador analisador_;
    ClockTimer* atualizacao_ = nullptr;
    int naTela_ = 0;          // characters of the text shown in Text1
    bool refazer_ = false;    // the text lost its front: Text1 is set anew
};
