#pragma once

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

// Switches accessibility on as an assistive technology's arrival would, so that Qt
// delivers accessibility events (to an update handler a test installs) also on the
// headless platform, which has no screen reader bridge of its own.
inline bool switchAccessibilityOn() {
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    QPlatformAccessibility* accessibility = platform ? platform->accessibility() : nullptr;
    if (!accessibility)
        return false;
    accessibility->setActive(true);
    return QAccessible::isActive();
}
