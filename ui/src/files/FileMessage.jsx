/**
 * The result line of a file command: grey while it runs, green for a
 * success, red (an alert) for an error, nothing for null.
 */
export function FileMessage({ message }) {
  if (!message) return null;
  if (message.progress) return <p class="file-message file-message-progress" role="status">{message.text}</p>;
  return message.ok
    ? <p class="file-message file-message-ok" role="status">{message.text}</p>
    : <p class="file-message form-error" role="alert">{message.text}</p>;
}
