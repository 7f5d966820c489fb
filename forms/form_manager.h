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
    FormManager();
    ~FormManager();
    FormManager(const FormManager&) = delete;
    FormManager& operator=(const FormManager&) = delete;

    // 1 when the pack opened and the bank and the table are ready, else 0.
    int Init(const WCHAR* packPath, GraphicsContext* context);
    void Release();
    // Drops every sprite; loaded forms and widgets first forget the sprites they show.
    int ResetSprites();

    int OpenForm(LONG form);
    void CloseForm(LONG form);
    void SetFormVisible(LONG form, DWORD on);
    void BringFormToFront(LONG form);
    int IsFormInTransition(LONG form);
    void FadeInForm(LONG form, DWORD frames);
    void FadeOutForm(LONG form, DWORD frames);
    void SetFormClipFromControl(LONG form, LONG controlForm, LONG control);
    void SetFormClipToControl(LONG form, LONG control);
    void SetLoadOrigin(LONG x, LONG y);
    int Draw(Surface* target);

    void StylusDown(const POINT* point, LONG* formOut, LONG* controlOut);
    void StylusUp(const POINT* point, LONG* formOut, LONG* controlOut);
    void StylusMove(const POINT* point);
    void AddButton(LONG form, LONG hitControl, LONG downControl, LONG upControl);

    // The sprite of a sprite or tiled control; null for every other content.
    Sprite* GetControlContent(LONG form, LONG control);
    void SetControlPosition(LONG form, LONG control, LONG x, LONG y);
    int GetControlPosition(LONG form, LONG control, LONG* x, LONG* y);
    int GetControlRect(LONG form, LONG control, ControlRect* out);
    void SetControlImageIndex(LONG form, LONG control, LONG n);
    void SetControlFrame(LONG form, LONG control, DWORD n);
    void SetControlVisible(LONG form, LONG control, DWORD on);
    void SetControlTiled(LONG form, LONG control, LONG sourceControl);
    void SetControlTransform(LONG form, LONG control, LONG x, LONG y, LONG degrees, LONG zoom, DWORD flags);
    void SetControlColour(LONG form, LONG control, DWORD on, COLORREF colour);
    int SetControlText(LONG form, LONG control, const WCHAR* text, DWORD fit);
    void SetControlDrawCallback(LONG form, LONG control, ControlDrawCallback callback);
    void AddGlyphTextWidget(LONG form, LONG control, LONG stripControl, DWORD align, const WCHAR* glyphOrder);
    void AddGlyphTextWidgetFrom(LONG form, LONG control, LONG stripForm, LONG stripControl, DWORD align,
                                const WCHAR* glyphOrder);
    void AddFontTextWidget(LONG form, LONG control, LONG stripControl, DWORD align, const WCHAR* glyphOrder);
    void AddFontTextWidgetFrom(LONG form, LONG control, LONG stripForm, LONG stripControl, DWORD align,
                               const WCHAR* glyphOrder);
    void AddCounterWidget(LONG form, LONG control, LONG stripControl, DWORD align, DWORD kind);
    void AddNeedleWidget(LONG form, LONG control);
    LONG SetNeedle(LONG form, LONG control, LONG angle, LONG length);
    void SetWidgetValue(LONG form, LONG control, LONG value);
    void AddWidgetValue(LONG form, LONG control, LONG delta);
    void SubtractWidgetValue(LONG form, LONG control, LONG delta);
    LONG GetWidgetValue(LONG form, LONG control);
    void RemoveWidget(LONG form, LONG control);

    FormTable* GetTable() const { return table.get(); }
    ResourcePack* GetPack() const { return pack.get(); }
    SpriteBank* GetBank() const { return bank.get(); }

private:
    GraphicsContext* context = nullptr;
    std::unique_ptr<FormTable> table;
    std::unique_ptr<ResourcePack> pack;
    std::unique_ptr<SpriteBank> bank;
};
