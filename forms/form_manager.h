// The front of the form layer: the one object through which the game loads forms, shows and hides controls, sets
// texts, images and draw callbacks, and hit-tests stylus points. It owns the form table, the data pack and the
// sprite bank.
#pragma once

#include <memory>

#include "forms/control_widget.h"
#include "platform/types.h"

class FormTable;
class GraphicsContext;
class ResourcePack;
class Sprite;
class SpriteBank;
class Surface;

class FormManager {
public:
    // Empty until Init; the destructor releases everything.
    FormManager();
    ~FormManager();
    FormManager(const FormManager&) = delete;
    FormManager& operator=(const FormManager&) = delete;

    // Every operation below takes a form id (0x6000000 + screen base + display variant) and control ids; a form
    // that is not loaded, a missing control, or a manager that was never set up makes it do nothing (results below).

    // Releases what was set up before, then opens the pack and makes the bank and the table. 1 when the pack opened
    // and the bank and the table are ready, else 0; what was made so far stays until Release.
    int Init(const WCHAR* packPath, GraphicsContext* context);
    // Drops the sprites first, then the forms and widgets, then closes the pack; safe to call twice.
    void Release();
    // Drops every sprite; loaded forms and widgets first forget the sprites they show, so close those forms first.
    // The bank's Init result (1 ready, 0 or E_FAIL when it could not be set up); 0 without a bank.
    int ResetSprites();

    // Loads the form (once: an open form keeps its content and stack place) and shows it on top of the stack.
    // 1 when loaded and shown, 0 when the form cannot be loaded.
    int OpenForm(LONG form);
    // Hides, unstacks and unloads the form; does nothing when it is not loaded.
    void CloseForm(LONG form);
    // Shows (on != 0) or hides the form; its stack place is untouched.
    void SetFormVisible(LONG form, DWORD on);
    // Moves a stacked form to the top of the drawing stack; nothing for a form that is not stacked.
    void BringFormToFront(LONG form);
    // 1 while the form fades or slides, 0 otherwise and when it is not loaded.
    int IsFormInTransition(LONG form);
    // Fades the form in from alpha 0 (out from 255) over the frames; 0 frames sets the end alpha at once.
    // Visibility and the stack are untouched; a hidden form's fade does not advance.
    void FadeInForm(LONG form, DWORD frames);
    void FadeOutForm(LONG form, DWORD frames);
    // Clips the form to the rectangle of a control of controlForm (its widget's rectangle when it has one), taken
    // as screen coordinates; nothing when that control is not found.
    void SetFormClipFromControl(LONG form, LONG controlForm, LONG control);
    // The same with a control of the form itself.
    void SetFormClipToControl(LONG form, LONG control);
    // The offset added to the controls of forms loaded afterwards.
    void SetLoadOrigin(LONG x, LONG y);
    // Draws the stacked forms bottom first; 1 when some form ran a transition step this frame, else 0.
    int Draw(Surface* target);

    // Stylus reports give a form id and a hit control id, or -1 and -1 for no button.
    // Presses the first button, top-most visible form first, whose hit rectangle holds the point (for highlighting).
    void StylusDown(const POINT* point, LONG* formOut, LONG* controlOut);
    // Releases the pressed button and reports it wherever the point is; -1, -1 with no press or its form hidden.
    void StylusUp(const POINT* point, LONG* formOut, LONG* controlOut);
    // Shows a pressed push button down while the point stays on it, up when it leaves.
    void StylusMove(const POINT* point);
    // A push button hit on hitControl that shows downControl while pressed and upControl otherwise (-1 or a missing
    // id: no look); starts up. Nothing when the form is not loaded or has as many buttons as controls.
    void AddButton(LONG form, LONG hitControl, LONG downControl, LONG upControl);

    // The sprite of a sprite or tiled control; null for every other content and when the control is not found.
    Sprite* GetControlContent(LONG form, LONG control);
    // Moves the control, and its widget when it has one.
    void SetControlPosition(LONG form, LONG control, LONG x, LONG y);
    // 1 with the control's own position, 0 when not found (x and y untouched); null outputs are skipped.
    int GetControlPosition(LONG form, LONG control, LONG* x, LONG* y);
    // 1 with the widget's rectangle when the control has a widget, else the control's own; 0 when not found.
    int GetControlRect(LONG form, LONG control, ControlRect* out);
    // The still frame that a sprite slower than STILL_FRAME_TICKS shows; other sprites ignore it.
    void SetControlImageIndex(LONG form, LONG control, LONG n);
    // Sets the frame (n modulo the frame count) of a sprite control; nothing for other content. A still sprite
    // goes back to its image index on the next draw.
    void SetControlFrame(LONG form, LONG control, DWORD n);
    // Shows or hides the control's widget when it has one (its visible bit is kept), else the control itself;
    // widget, blank, fill and tiled controls cannot be hidden through their bit.
    void SetControlVisible(LONG form, LONG control, DWORD on);
    // Tiles the control with the sprite of sourceControl (same form) and hides the source; nothing unless both are
    // found and the source shows a sprite.
    void SetControlTiled(LONG form, LONG control, LONG sourceControl);
    // Moves (flag 1), turns by degrees (2) and zooms in percent (4) the control's widget; flag 1 moves the control
    // too. Nothing without a widget.
    void SetControlTransform(LONG form, LONG control, LONG x, LONG y, LONG degrees, LONG zoom, DWORD flags);
    // Tints a text widget in the colour (on != 0) or back to its glyphs; nothing without a widget.
    void SetControlColour(LONG form, LONG control, DWORD on, COLORREF colour);
    // Sets a text widget's text (at most 127 units); fit != 0 resizes its rectangle to the text. Nothing without a
    // text widget. Always returns 0.
    int SetControlText(LONG form, LONG control, const WCHAR* text, DWORD fit);
    // Makes the control a callback widget drawn by callback (re-initialises a widget already there); nothing for a
    // null callback. A new one stays hidden until SetControlVisible shows it.
    void SetControlDrawCallback(LONG form, LONG control, ControlDrawCallback callback);

    // Widget adders: the control becomes (or its widget is re-initialised as) a widget drawn with the glyphs of
    // stripControl's sprite, in the same form or in stripForm. The strip is hidden and the control shown; nothing is
    // made when either control is missing or the strip shows no sprite.
    // A text drawn from the strip's frames, one glyph per frame in the order of glyphOrder.
    void AddGlyphTextWidget(LONG form, LONG control, LONG stripControl, DWORD align, const WCHAR* glyphOrder);
    void AddGlyphTextWidgetFrom(LONG form, LONG control, LONG stripForm, LONG stripControl, DWORD align,
                                const WCHAR* glyphOrder);
    // A text in a bitmap font cut from the strip's current image; it draws nothing when the font cannot be cut.
    void AddFontTextWidget(LONG form, LONG control, LONG stripControl, DWORD align, const WCHAR* glyphOrder);
    void AddFontTextWidgetFrom(LONG form, LONG control, LONG stripForm, LONG stripControl, DWORD align,
                               const WCHAR* glyphOrder);
    // The widget value in strip frames 0 to 9: a clock for kind WIDGET_KIND_CLOCK, a counter for any other kind.
    void AddCounterWidget(LONG form, LONG control, LONG stripControl, DWORD align, DWORD kind);
    // Makes the control's own sprite a needle turned about a pivot; nothing when it shows no sprite. A new one
    // stays hidden until SetControlVisible shows it.
    void AddNeedleWidget(LONG form, LONG control);
    // Turns the needle to angle (hundredths of a degree), its pivot moved from the centre by length * sin across and
    // length * (1 - cos) down. The new pivot y; -1 when the control is not found, 0 without a widget.
    LONG SetNeedle(LONG form, LONG control, LONG angle, LONG length);
    // The value of a counter or clock widget; the setters do nothing without a widget.
    void SetWidgetValue(LONG form, LONG control, LONG value);
    void AddWidgetValue(LONG form, LONG control, LONG delta);
    void SubtractWidgetValue(LONG form, LONG control, LONG delta);
    // The widget's value; -1 without a widget (a value of -1 looks the same).
    LONG GetWidgetValue(LONG form, LONG control);
    // Deletes the control's widget; the control then draws nothing until it gets new content. Nothing without one.
    void RemoveWidget(LONG form, LONG control);

    // The owned parts, null before Init and after Release.
    FormTable* GetTable() const { return table.get(); }
    ResourcePack* GetPack() const { return pack.get(); }
    SpriteBank* GetBank() const { return bank.get(); }

private:
    GraphicsContext* context = nullptr;
    std::unique_ptr<FormTable> table;
    std::unique_ptr<ResourcePack> pack;
    std::unique_ptr<SpriteBank> bank;
};
