#pragma once
// The bus analyser: listens on the line and lists every byte it hears, one
// line per burst; it never sends anything. "Parar" closes the port and
// "Continuar" opens it again; "Limpar" empties the display.
#include "app/screen.h"
#include "tools/analisador.h"

#include <QPlainTextEdit>

class frmAnRd : public Screen {
    Q_OBJECT
public:
    explicit frmAnRd(ProgramState& st);

    QPushButton* Command2 = nullptr; // "Parar" / "Continuar"
    QPushButton* Command3 = nullptr; // "Limpar"
    QLabel* Label1 = nullptr;
    QLineEdit* Text2 = nullptr;      // period in ms
    QPlainTextEdit* Text1 = nullptr; // the display

    void Command2_Click();
    void Command3_Click();
    const Analisador& analisador() const { return analisador_; }

protected:
    void carregar() override;

private:
    bool abrir();
    void recebido();

    Analisador analisador_;
};
