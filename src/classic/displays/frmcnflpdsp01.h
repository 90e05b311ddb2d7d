#pragma once
// "Configurar Loop Display PUX96": writes the PUX96's default display loop,
// a constant of the program, into one instrument's configuration memory
// (steps 1 to 20 of the three displays, 60 bytes from 336) and tells the
// instrument to apply it (function 72).
//
// The only input is the instrument address, read from the box as the number
// it begins with (halves rounded to the even neighbour); an address outside
// 1..255 is refused and nothing is sent. The typed address becomes the shared
// address. The write awaits an 8-byte answer (800 ms) and sends the apply
// frame whatever came; a good answer closes the screen, a missing one leaves
// it open with the no-answer text, a damaged one with "Erro CRC".
#include "app/screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <optional>

class frmCnfLpDsp_01 : public Screen {
    Q_OBJECT
public:
    explicit frmCnfLpDsp_01(ProgramState& st);

    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtEnd = nullptr;
    QPushButton* cmdCnf = nullptr;
    QPushButton* cmdFch = nullptr;

    enum class ResultadoEscrita {
        Escrita,     // the answer came; applied; the screen closes
        SemResposta, // no (or no exact) answer; applied all the same; the screen stays open
        ErroCRC,     // a damaged answer; applied all the same; the screen stays open
        Recusada,    // the address is not an instrument's; nothing sent
        Fechada,     // the screen closed meanwhile
        Ocupada
    };
    ResultadoEscrita cmdCnf_Click();

    // The address a text names: the number it begins with, halves to the
    // even neighbour; none outside 1..255.
    static std::optional<int> enderecoDoTexto(const QString& texto);
    // The write request as the link's frame text (address, 69, start 336,
    // count 60, the 60 codes).
    static QString textoQuadroLoop(int endereco);

protected:
    void carregar() override;

private:
    bool escrevendo_ = false;
};
