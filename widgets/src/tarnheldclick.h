#pragma once

// What a check box or radio button does about the time between the operator's press and the
// release at which Qt toggles it:
// - a value that arrives meanwhile changes the state shown, so the click sets the reverse of the
//   state shown at the press (checkedAtPress()), not of the value that came;
// - a button moved to another element or publication meanwhile ends the press without a click
//   (cancelClick()): the click was meant for the element shown at the press. nextCheckState()
//   asks takeCancelledClick() before it toggles or writes.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>

template <typename Button> class TarnHeldClick : public Button {
public:
    explicit TarnHeldClick(QWidget* parent) : Button(parent)
    {
        QObject::connect(this, &QAbstractButton::pressed, this,
                         [this] { pressedChecked = this->isChecked(); });
        QObject::connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
            if (!checked && !settingOwnState && uncheckedForAnother())
                uncheckedByGroup();
        });
    }

protected:
    bool checkedAtPress() const { return pressedChecked; }

    // Qt unchecked the button because another of its exclusive group was checked (by the
    // operator or by that button's value). Nothing is written; the button now shows off.
    virtual void uncheckedByGroup() {}

    void cancelClick()
    {
        if (!this->isDown())
            return;
        this->setDown(false);
        clickCancelled = true;
    }

    // The state a value names. Qt keeps the checked button of an exclusive group checked,
    // whether its siblings (auto-exclusive) or a button group make it one: that rule is the
    // operator's, and is lifted for this one change, since the publication decides here.
    void setCheckedByValue(bool checked)
    {
        if (checked == this->isChecked())
            return;
        const bool autoExclusive = this->autoExclusive();
        QButtonGroup* buttons = this->group();
        const bool groupExclusive = buttons && buttons->exclusive();
        if (!checked) {
            this->setAutoExclusive(false);
            if (buttons)
                buttons->setExclusive(false);
        }
        settingOwnState = true;
        this->setChecked(checked);
        settingOwnState = false;
        this->setAutoExclusive(autoExclusive);
        if (buttons)
            buttons->setExclusive(groupExclusive);
    }

    // Qt unchecks the checked button of an exclusive button group, when another is checked, by
    // calling its nextCheckState(): that is no click of the operator's, and must neither toggle
    // by the state seen at the last press nor write. It unchecks the button and returns true.
    bool takeGroupUncheck()
    {
        QButtonGroup* buttons = this->group();
        QAbstractButton* chosen = buttons ? buttons->checkedButton() : nullptr;
        if (!buttons || !buttons->exclusive() || !this->isChecked() || !chosen || chosen == this ||
            !chosen->isChecked())
            return false;
        this->setChecked(false);
        return true;
    }

    // The operator's click changes the state: through change(), which toggles the button.
    template <typename Change> void changeByClick(Change change)
    {
        settingOwnState = true;
        change();
        settingOwnState = false;
    }

    // True once for the click that ends a cancelled press.
    bool takeCancelledClick()
    {
        const bool cancelled = clickCancelled;
        clickCancelled = false;
        return cancelled;
    }

    // A cancelled press ends with its release, or when the focus leaves before Space is let go:
    // a later click (also by a shortcut) is the operator's own.
    void mousePressEvent(QMouseEvent* event) override
    {
        clickCancelled = false;
        Button::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        Button::mouseReleaseEvent(event);
        clickCancelled = false;
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
            clickCancelled = false;
        Button::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        Button::keyReleaseEvent(event);
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
            clickCancelled = false;
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Button::focusOutEvent(event);
        clickCancelled = false;
    }

private:
    // Whether another button of this one's exclusive group (a button group, or the auto-
    // exclusive buttons Qt groups with it) is checked now.
    bool uncheckedForAnother() const
    {
        if (QButtonGroup* buttons = this->group()) {
            QAbstractButton* chosen = buttons->checkedButton();
            return buttons->exclusive() && chosen && chosen != this && chosen->isChecked();
        }
        if (!this->autoExclusive())
            return false;
        // Qt unchecks the auto-exclusive buttons anywhere below the checked one's parent: the
        // one checked is a child of one of this button's ancestors.
        for (QWidget* above = this->parentWidget(); above; above = above->parentWidget()) {
            const auto children =
                above->template findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
            for (QAbstractButton* b : children)
                if (b != this && b->autoExclusive() && !b->group() && b->isChecked())
                    return true;
            if (above->isWindow())
                break;
        }
        return false;
    }

    // Set while the button changes its own state, for a value or the operator's click: an off
    // of its own is no group's unchecking, whatever else its group shows checked.
    bool settingOwnState = false;
    bool clickCancelled = false;
    bool pressedChecked = false;
};
