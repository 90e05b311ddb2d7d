#pragma once
// "Ler Memoria de Eventos": the user's reader of a classic meter's event
// memory. "Iniciar" reads the pointer, the scale and the event variable list,
// then the records under the two bars; the bars choose the first and last
// record of a range by their date and time, and "Salvar" writes the range to
// a CSV file, showing its progress in "Andamento".
//
// "Iniciar" stops at its first exchange that gets no answer; the bars are
// enabled only after a start that ran to its end.
#include "classic/events/telaeventos.h"

class frmLer_Ev02 : public TelaEventos {
    Q_OBJECT
public:
    explicit frmLer_Ev02(ProgramState& st);

    QGroupBox* Frame4 = nullptr;   // "Andamento"
    QLabel* Label16 = nullptr;     // date of the record last written
    QLabel* Label17 = nullptr;     // its time

    Fim Command2_Click();   // "Iniciar"

protected:
    // For the remote reader: its own caption and time-out.
    frmLer_Ev02(ProgramState& st, const QString& nome, bool remoto);
    // The event variable list of this screen (the event table).
    virtual bool Header();
    // A start ran to its end.
    virtual void aoIniciar() {}
    void mostrarAndamento(bool on) override;
    void andamentoRegistro(const Eventos::RegistroEvento& r) override;

    QGridLayout* gradeInicio_ = nullptr;
    QGridLayout* gradeFinal_ = nullptr;
    QHBoxLayout* botoes_ = nullptr;

private:
    void montar();
};
