#pragma once
// src/app is the floor every screen stands on; it includes no family folder
// and not the main window.
//
// What every screen has: status bar panels, its link, its closing flag,
// disabling the main window while it is open, and one copy per program.
#include "app/programstate.h"
#include "link/linkserial.h"

#include <QLabel>
#include <QMainWindow>
#include <QVector>

class Screen : public QMainWindow, public LinkHost {
    Q_OBJECT
public:
    Screen(ProgramState& state, const QString& name, QWidget* parent = nullptr);
    ~Screen() override;

    ProgramState& estado() { return st_; }

    // Shows the screen: a loaded screen is only made visible; a new one is
    // created, shown and loaded. Returns the screen.
    template <class T, class... Args>
    static T* mostrar(ProgramState& st, Args&&... args)
    {
        return mostrarComo<T>(st, QString::fromLatin1(T::staticMetaObject.className()), std::forward<Args>(args)...);
    }
    // The same for one class that serves several screens, each under its own
    // name (the key of its one copy).
    template <class T, class... Args>
    static T* mostrarComo(ProgramState& st, const QString& key, Args&&... args)
    {
        if (Screen* s = st.telas.value(key)) {
            if (!s->fechando()) {
                s->show();
                s->raise();
                s->activateWindow();
                return static_cast<T*>(s);
            }
        }
        T* s = new T(st, std::forward<Args>(args)...);
        static_cast<Screen*>(s)->chave_ = key;
        st.telas[key] = s;
        s->abrirTela();
        return s;
    }

    // LinkHost
    void setStatusPanel(int panel, const QString& text) override;
    QString statusPanel(int panel) const override;
    QString text(const QString& key) const override { return st_.texto(key); }
    QWidget* dialogParent() override { return this; }
    QString enderecoCompartilhado() const override { return st_.gEndereco.toText(); }

    LinkSerial* link() { return link_; }
    bool fechando() const { return closing_; }
    // The program ends: the screen is marked closing, so that its waits end
    // at once and its sequences stop; it is hidden, without its closing steps.
    void encerrarPrograma();

protected:
    // The screen's link with its options; created once, in the constructor.
    LinkSerial& criarLink(const LinkOptions& options);
    // Opens the screen's port with the shared port number and settings. A port
    // that cannot be opened leaves the screen open and offline.
    bool abrirPorta();
    // Whether the last failed exchange failed at the port (it could not be
    // opened, or it went away), so that nothing reached the instrument.
    bool falhaNaPorta() const;
    // The cause of the last failed exchange for a screen's own message: the
    // port's text (the link's textoFalha()) where it failed at the port, else
    // `semResposta`, the screen's words for an instrument that did not answer.
    QString causaFalha(const QString& semResposta) const;
    // Sets the number of status bar panels (1 by default).
    void setPanelCount(int n);
    // The screen disables the main window while it is open.
    void setDesabilitaPrincipal(bool on) { disablesMain_ = on; }
    // The screen loads before it is first shown, so that it appears with what
    // its load read (the window is shown once the load has returned).
    void setCarregaAntesDeMostrar(bool on) { loadsBeforeShow_ = on; }

    // What the screen does when it loads (after it is shown) and when it closes.
    virtual void carregar() {}
    virtual void descarregar() {}

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void abrirTela();
    void terminar();

    QString chaveTela() const;

    ProgramState& st_;
    QString chave_;   // the key of the one copy; the class name when empty
    LinkSerial* link_ = nullptr;
    QVector<QLabel*> panels_;
    bool closing_ = false;
    bool disablesMain_ = false;
    bool loadsBeforeShow_ = false;
    bool finished_ = false;
    bool fechaAposCaixa_ = false;   // a close waits for the open boxes
};
