/*
 * Converts command states to and from key names and stored numbers through the enum's Qt
 * meta-object.
 */
#include "commandstate.h"

#include "metaenumhelper.h"

QString CommandState::getStateName(StateId state)
{
    return MetaEnumHelper::keyName(state);
}

CommandState::StateId CommandState::getStateId(const QString &key)
{
    return MetaEnumHelper::keyValue<StateId>(key);
}

CommandState::StateId CommandState::fromNumber(int number)
{
    // A stored 2 reads as Taken, a stored 7 as Error.
    return MetaEnumHelper::validValue<StateId>(number);
}

CommandState::StateId CommandState::lastState()
{
    return MetaEnumHelper::lastValue<StateId>();
}

QList<CommandState::StateId> CommandState::states()
{
    return MetaEnumHelper::values<StateId>();
}
