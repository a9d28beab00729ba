// Every text a window shows, each with a way to take it away and bring it back, so that its
// pixels can be found (tests/support/TextContrast.h): the captions of the library's controls,
// labels, buttons, edits (their text or, when empty, their hint), tab titles, the items and
// header of tree lists, plain text memos, the menu bar, progress bar figures, and painted texts
// that take the window's text colour (the incident window's legend). Signals are blocked while a
// text is away, so nothing reacts to it.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <vector>

#include "controls/BoxButton.h"
#include "controls/CButton.h"
#include "controls/CCustomEdit.h"
#include "controls/CGroupBox.h"
#include "controls/CLabel.h"
#include "controls/CPanel.h"

namespace tw::test {

struct TextProbe {
    QWidget* widget = nullptr;  // the text lies in its visible part
    QString what;               // for a failure: the class or object name and the text
    bool value = false;         // a value the user reads off (an edit's text), even disabled
    std::function<void(bool)> show;
};

// The part of `w` its ancestors up to `window` leave on the screen, in the window's coordinates.
inline QRect VisibleArea(const QWidget* w, const QWidget* window) {
    QRect area(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* a = w->parentWidget(); a != nullptr && a != window; a = a->parentWidget()) {
        area &= QRect(a->mapTo(window, QPoint(0, 0)), a->size());
    }
    return area & window->rect();
}

namespace probes {

inline QString Describe(const QWidget* w, const QString& text) {
    const QString name = w->objectName().isEmpty()
                             ? QString::fromLatin1(w->metaObject()->className())
                             : w->objectName();
    return name + QStringLiteral(" \"") + text.left(40) + QStringLiteral("\"");
}

// A text with a getter and a setter: taken away means set empty.
template <typename W, typename Get, typename Set>
bool AddText(std::vector<TextProbe>& out, QWidget* w, Get get, Set set, bool value = false) {
    auto* typed = qobject_cast<W*>(w);
    if (typed == nullptr) return false;
    const QString text = get(typed);
    if (text.trimmed().isEmpty()) return true;
    out.push_back({w, Describe(w, text), value, [typed, text, set](bool on) {
                       const QSignalBlocker quiet(typed);
                       set(typed, on ? text : QString());
                   }});
    return true;
}

template <typename W>
bool AddCaption(std::vector<TextProbe>& out, QWidget* w) {
    return AddText<W>(
        out, w, [](W* c) { return c->Caption(); },
        [](W* c, const QString& t) { c->SetCaption(t); });
}

inline void AddTree(std::vector<TextProbe>& out, QTreeWidget* tree) {
    std::vector<std::pair<QTreeWidgetItem*, QStringList>> items;
    QString first;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        QStringList texts;
        for (int c = 0; c < tree->columnCount(); ++c) texts << (*it)->text(c);
        if (first.isEmpty()) first = texts.join(QLatin1Char(' ')).trimmed();
        items.emplace_back(*it, texts);
    }
    if (!items.empty()) {
        out.push_back({tree->viewport(), Describe(tree, first), false, [items](bool on) {
                           for (const auto& [item, texts] : items) {
                               for (int c = 0; c < texts.size(); ++c) {
                                   item->setText(c, on ? texts[c] : QString());
                               }
                           }
                       }});
    }
    QTreeWidgetItem* header = tree->headerItem();
    if (tree->isHeaderHidden() || header == nullptr) return;
    QStringList titles;
    for (int c = 0; c < tree->columnCount(); ++c) titles << header->text(c);
    if (titles.join(QString()).trimmed().isEmpty()) return;
    out.push_back({tree->header(), Describe(tree, titles.join(QLatin1Char('|'))), false,
                   [header, titles](bool on) {
                       for (int c = 0; c < titles.size(); ++c) {
                           header->setText(c, on ? titles[c] : QString());
                       }
                   }});
}

}  // namespace probes

// The texts of `window` that are on the screen (in a visible part of a visible widget).
inline std::vector<TextProbe> TextProbes(QWidget* window) {
    using namespace probes;
    std::vector<TextProbe> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || VisibleArea(w, window).isEmpty()) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!edit->text().isEmpty()) {
                AddText<QLineEdit>(
                    out, w, [](QLineEdit* e) { return e->text(); },
                    [](QLineEdit* e, const QString& t) { e->setText(t); }, true);
            } else if (!edit->hasFocus()) {
                AddText<QLineEdit>(
                    out, w, [](QLineEdit* e) { return e->placeholderText(); },
                    [](QLineEdit* e, const QString& t) { e->setPlaceholderText(t); });
            }
            continue;
        }
        if (AddCaption<controls::TCButton>(out, w) || AddCaption<controls::TCLabel>(out, w) ||
            AddCaption<controls::BoxButton>(out, w) || AddCaption<controls::TCGroupBox>(out, w) ||
            AddCaption<controls::TCPanel>(out, w) || AddCaption<controls::TCBoundLabel>(out, w)) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->pixmap().isNull()) {
                AddText<QLabel>(
                    out, w, [](QLabel* l) { return l->text(); },
                    [](QLabel* l, const QString& t) { l->setText(t); });
            }
            continue;
        }
        if (auto* tool = qobject_cast<QToolButton*>(w)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
        }
        if (AddText<QAbstractButton>(
                out, w, [](QAbstractButton* b) { return b->text(); },
                [](QAbstractButton* b, const QString& t) { b->setText(t); }) ||
            AddText<QGroupBox>(
                out, w, [](QGroupBox* g) { return g->title(); },
                [](QGroupBox* g, const QString& t) { g->setTitle(t); })) {
            continue;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            QStringList titles;
            for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
            out.push_back(
                {w, Describe(w, titles.join(QLatin1Char('|'))), false, [tabs, titles](bool on) {
                     for (int i = 0; i < titles.size(); ++i) {
                         tabs->setTabText(i, on ? titles[i] : QString());
                     }
                 }});
            continue;
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (!combo->isEditable() && combo->currentIndex() >= 0) {
                AddText<QComboBox>(
                    out, w, [](QComboBox* c) { return c->currentText(); },
                    [](QComboBox* c, const QString& t) { c->setItemText(c->currentIndex(), t); },
                    true);
            }
            continue;
        }
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            AddTree(out, tree);
            continue;
        }
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            const QString text = memo->toPlainText();
            if (text.trimmed().isEmpty()) continue;
            out.push_back({memo->viewport(), Describe(w, text), true, [memo, text](bool on) {
                               const QSignalBlocker quiet(memo);
                               memo->setPlainText(on ? text : QString());
                           }});
            continue;
        }
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            std::vector<std::pair<QAction*, QString>> titles;
            for (QAction* a : bar->actions()) titles.emplace_back(a, a->text());
            if (titles.empty()) continue;
            out.push_back({w, Describe(w, titles.front().second), false, [titles](bool on) {
                               for (const auto& [action, title] : titles) {
                                   action->setText(on ? title : QString());
                               }
                           }});
            continue;
        }
        if (auto* progress = qobject_cast<QProgressBar*>(w)) {
            if (!progress->isTextVisible() || progress->text().isEmpty()) continue;
            out.push_back({w, Describe(w, progress->text()), true,
                           [progress](bool on) { progress->setTextVisible(on); }});
            continue;
        }
        if (w->objectName() == QLatin1String("Legend")) {
            // Painted in the window's text colour: the same colour as the fill takes it away.
            const QPalette own = w->palette();
            out.push_back({w, Describe(w, QStringLiteral("legend")), false, [w, own](bool on) {
                               QPalette p = own;
                               if (!on) {
                                   p.setColor(QPalette::WindowText, own.color(QPalette::Window));
                               }
                               w->setPalette(p);
                           }});
        }
    }
    return out;
}

}  // namespace tw::test
