/*
 * Finds an action's table row by command identifier, or null when none matches.
 */
#include "win/MainActions.h"

const TActionInfo* FindAction(int id)
{
    for (const TActionInfo& action : kMainActions)
        if (action.Id == id)
            return &action;
    return nullptr;
}
