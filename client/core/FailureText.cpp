/*
 * Rethrows the stored failure so that the catch clauses can pick its text by type.
 */
#include "FailureText.h"

#include "ApiError.h"
#include "CredentialMessages.h"
#include "HostBridge.h"

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &error) {
        return error.message();
    } catch (const CredentialError &error) {
        // CredentialError derives from HostError, so its clause must stand before that one.
        return CredentialMessages::text(error);
    } catch (const HostError &error) {
        return error.text();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return ApiError(QString(), 0).message();
    }
}
