// The jobs of family-11 pushes (message type 2): command 200 by route, 201
// by roam, 202 by chain. Each keeps the pushed body and completes at once;
// its parser reads the body when the engine routes the completed job, and
// the session layer reads the parsed fields by property.
#pragma once

#include "rovedcore.h"
#include "tajobctrl.h"
#include "tapushparse.h"

class CTAJob_PushingX7 : public CTAJob_Pushing {
    DECLARE_RTCLASS(CTAJob_PushingX7)
public:
    CTAJob_PushingX7();
    ~CTAJob_PushingX7() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    // The engine routes the completed job: the body is parsed first.
    void OnBeforeDeliver() override { ParsePushed(); }
    void ParsePushed();

protected:
    CPushParse* m_pParse;
};

class CTAJob_PushingX7ByRoute : public CTAJob_PushingX7 {
    DECLARE_RTCLASS(CTAJob_PushingX7ByRoute)
public:
    CTAJob_PushingX7ByRoute();
    ~CTAJob_PushingX7ByRoute() override;

private:
    CPushParse_X7Route m_Parse;
};

class CTAJob_PushingX7ByRoam : public CTAJob_PushingX7 {
    DECLARE_RTCLASS(CTAJob_PushingX7ByRoam)
public:
    CTAJob_PushingX7ByRoam();
    ~CTAJob_PushingX7ByRoam() override;

private:
    CPushParse_X7Roam m_Parse;
};

class CTAJob_PushingX7ByChain : public CTAJob_PushingX7 {
    DECLARE_RTCLASS(CTAJob_PushingX7ByChain)
public:
    CTAJob_PushingX7ByChain();
    ~CTAJob_PushingX7ByChain() override;

private:
    CPushParse_X7Chain m_Parse;
};

// Gives the engine the three push jobs; the families whose servers push
// them (INET, RPC) call it with their own registration.
void TARegisterPushingX7Jobs();
