#pragma once
// What the two oscillography readers of the ROQ300 share: the record choice
// (Text3 and the list Combo1), the progress frame, the buttons, the scale
// read that heads a read-out, the save of the file and the questions.
// Buttons are disabled while an operation runs; closing the screen ends it.
#include "app/screen.h"
#include "roq300/oscillography/oscillographyfile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <optional>

class TelaLeituraOsc : public Screen {
    Q_OBJECT
public:
    QGroupBox* Frame4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Text3 = nullptr;
    QComboBox* Combo1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command3 = nullptr;   // "Disparar Osc"
    QPushButton* Command4 = nullptr;   // "Refresh"
    QPushButton* cmdFch = nullptr;
    QPushButton* Command2 = nullptr;   // "Apagar Memoria"
    QPushButton* Command1 = nullptr;   // "Ler Memoria"

    // The header and sample tables of the screen (what a file is written from).
    OscillographyFile::Registro tabela;

protected:
    TelaLeituraOsc(ProgramState& st, const QString& nome);

    // The number in Text3 when it lies in primeiro..ultimo; else a message
    // says why and nothing is sent.
    std::optional<int> numero(int primeiro, int ultimo);
    void ocupar(bool on);
    // Registers 77..88 into header words 0..11 (the read carries a 0 byte
    // after its count); false without a reply.
    bool lerEscala();
    // Asks the question; true on OK.
    bool confirmar(const QString& texto);
    // The save dialog, the name shown, the file; true when written.
    bool salvar();
};
