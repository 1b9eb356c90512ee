#pragma once
// A part of a window that takes the colour scheme: the skinned controls
// (buttons, edits, combo boxes, lists, tabs and the like). Each call
// rebuilds the part's pictures from their plain copies, so a change given
// twice leaves the part as given once; FALSE while the part keeps its
// plain colours. UI thread only.
#include "Platform/Afx/Afx.h"

#include <vector>

class IColourTarget {
public:
    virtual BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) = 0;
    virtual BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) = 0;
    virtual BOOL SetBright(int nBright, int nContrast) = 0;

protected:
    ~IColourTarget() = default;
};

// One change of the scheme as a value, handed to any number of parts: a
// colour target or anything else with the three calls (a pane, a page).
class CColourChange {
public:
    static CColourChange Shift(int nShiftR, int nShiftG, int nShiftB) { return CColourChange(EKind::Shift, nShiftR, nShiftG, nShiftB); }
    static CColourChange Colorize(BYTE byHue, BYTE bySaturation, float fAmount)
    {
        CColourChange change(EKind::Colorize, byHue, bySaturation, 0);
        change.m_fAmount = fAmount;
        return change;
    }
    static CColourChange Bright(int nBright, int nContrast) { return CColourChange(EKind::Bright, nBright, nContrast, 0); }

    template <class TTarget>
    void To(TTarget& target) const
    {
        switch (m_kind) {
        case EKind::Shift: target.SetShiftRGB(m_n[0], m_n[1], m_n[2]); break;
        case EKind::Colorize: target.SetColorize(static_cast<BYTE>(m_n[0]), static_cast<BYTE>(m_n[1]), m_fAmount); break;
        case EKind::Bright: target.SetBright(m_n[0], m_n[1]); break;
        }
    }
    // The same change to each part.
    template <class... TTargets>
    void ToEach(TTargets&... targets) const
    {
        (To(targets), ...);
    }

private:
    enum class EKind { Shift, Colorize, Bright };
    CColourChange(EKind kind, int n0, int n1, int n2) : m_kind(kind), m_n{n0, n1, n2} {}

    EKind m_kind;
    int m_n[3];
    float m_fAmount = 0;
};

// The three calls as a host makes them to a pane or page that is no
// skinned control, so a parent's visitor passes it by and the host hands
// it the change itself.
class ISchemeCalls {
public:
    virtual BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) = 0;
    virtual BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) = 0;
    virtual BOOL SetBright(int nBright, int nContrast) = 0;

protected:
    ~ISchemeCalls() = default;
};

// A pane or page that takes the scheme as a whole: the three calls of
// TCalls (ISchemeCalls, IColourTarget for a pane its parent's visitor
// reaches like a skinned child, or an interface of the pane's own that
// declares them) become one change handed to TakeScheme, so the pane
// writes its parts once.
template <class TCalls>
class CSchemeTakerOf : public TCalls {
public:
    BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override { return Take(CColourChange::Shift(nShiftR, nShiftG, nShiftB)); }
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override
    {
        return Take(CColourChange::Colorize(byHue, bySaturation, fAmount));
    }
    BOOL SetBright(int nBright, int nContrast) override { return Take(CColourChange::Bright(nBright, nContrast)); }
    virtual void TakeScheme(const CColourChange& change) = 0;

protected:
    ~CSchemeTakerOf() = default;

private:
    BOOL Take(const CColourChange& change)
    {
        TakeScheme(change);
        return TRUE;
    }
};

using CSchemeTaker = CSchemeTakerOf<ISchemeCalls>;
using CSkinnedPane = CSchemeTakerOf<IColourTarget>;

// A colour target that owns parts beyond itself (a window whose panes and
// controls it recolours, a control with pictures of its own): each of the
// three calls recolours the target through its base and hands the same
// change once to ColourParts.
template <class TBase>
class CColourTargetWithParts : public TBase {
public:
    using TBase::TBase;

    BOOL SetShiftRGB(int nShiftR, int nShiftG, int nShiftB) override
    {
        return Parts(TBase::SetShiftRGB(nShiftR, nShiftG, nShiftB), CColourChange::Shift(nShiftR, nShiftG, nShiftB));
    }
    BOOL SetColorize(BYTE byHue, BYTE bySaturation, float fAmount) override
    {
        return Parts(TBase::SetColorize(byHue, bySaturation, fAmount), CColourChange::Colorize(byHue, bySaturation, fAmount));
    }
    BOOL SetBright(int nBright, int nContrast) override
    {
        return Parts(TBase::SetBright(nBright, nContrast), CColourChange::Bright(nBright, nContrast));
    }

protected:
    virtual void ColourParts(const CColourChange& change) = 0;

private:
    // The parts follow even while the target itself keeps its plain
    // colours; the answer is the target's own.
    BOOL Parts(BOOL bTaken, const CColourChange& change)
    {
        ColourParts(change);
        return bTaken;
    }
};

// The change to every direct child window of the parent that is a colour
// target, but for those in kept (a dialog's caption buttons, a picture
// that keeps its colours). Children without a permanent object are passed
// by.
void ColourSkinnedChildren(CWnd& parent, const CColourChange& change, const std::vector<const CWnd*>& kept = {});
