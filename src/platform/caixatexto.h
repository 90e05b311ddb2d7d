#pragma once
// The multi-line text box of every screen. A paste takes only a source that
// holds something: with no source, or one with no formats at all (what the
// clipboard gives when no program owns it, as after a fresh login), a paste
// changes nothing. The system's Qt 6.4 ends the program on such a paste into
// a bare QPlainTextEdit (the text control reads the first of the source's
// formats without asking whether there is one), with one key press.
// Everything else is QPlainTextEdit's own.
#include <QPlainTextEdit>

class QMimeData;

class CaixaTexto : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CaixaTexto(QWidget* pai = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* fonte) const override;
    void insertFromMimeData(const QMimeData* fonte) override;
};
