#pragma once
// The language chooser: four flags, one per language the user can pick.
// Shown modeless from the options menu; a click on a flag sets the language,
// marks the main window's captions as out of date and closes the chooser.
#include "app/screen.h"

#include <QLabel>

// A picture that reports a click of the left mouse button.
class ImagemClicavel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicado();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class frmIdm : public Screen {
    Q_OBJECT
public:
    explicit frmIdm(ProgramState& st);

    // Flags of Brazil, Germany, the United States and Spain: languages 1 to 4.
    ImagemClicavel* Image1 = nullptr;
    ImagemClicavel* Image2 = nullptr;
    ImagemClicavel* Image3 = nullptr;
    ImagemClicavel* Image4 = nullptr;
    QLabel* lblPrt = nullptr;
    QLabel* lblAlm = nullptr;
    QLabel* lblIng = nullptr;
    QLabel* lblEsp = nullptr;

protected:
    void carregar() override;

private:
    void escolher(int idioma);
};
